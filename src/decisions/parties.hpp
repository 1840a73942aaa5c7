// SPDX-License-Identifier: MIT
#pragma once

// The parties a decision names before its body, in the order of the text:
// companies ("当事人：某某股份有限公司（以下简称某某），住所：…", with a
// 统一社会信用代码 where given) and persons ("某某，男，1959年9月出生，时任
// …，住址：…"; the sex may be missing, the name masked as 付某庆, the birth
// given by its year alone).

#include <cstddef>
#include <optional>
#include <vector>

#include "core/text.hpp"
#include "decisions/measure.hpp"
#include "decisions/reading_text.hpp"

namespace csrc::decisions {

enum class PartyKind { company, person };

struct Party {
    core::Text name;  // as written, masked or not, without spaces
    PartyKind kind = PartyKind::company;
    std::vector<core::Text> shortNames;    // "以下简称" forms, as written
    std::optional<core::Text> creditCode;  // an 18-character 统一社会信用代码 whose check character holds
    std::optional<int> birthYear;
    std::optional<core::Text> role;  // what follows 时任, as written
    std::vector<Measure> measures;   // filled from the decision part (measures.hpp)
    friend bool operator==(const Party&, const Party&) = default;
};

struct PartiesRead {
    std::vector<Party> parties;
    std::size_t start = 0;  // where the first party (or its 当事人 label) begins; the text's size when none
    std::size_t end = 0;    // where the text after the last party begins
};

// The parties of [0, to). They begin at the first "当事人" that labels one
// (or, with no such label, at the first line that begins like a party) and
// end at the first sentence that is neither a party nor a party's detail
// (住所, 法定代表人, …): the body.
PartiesRead readParties(const ReadingText& text, std::size_t to);

// Whether `code` is an 18-character 统一社会信用代码 whose last character is
// the check character of the other 17.
bool isCreditCode(std::u32string_view code);

}  // namespace csrc::decisions
