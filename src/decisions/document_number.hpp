// SPDX-License-Identifier: MIT
#pragma once

// The decision's number (文号): "〔2021〕66号", "沪〔2025〕23号",
// "北京证监局行政处罚决定书〔2024〕1号", with square, lenticular or round
// brackets ("[2021]66号", "【2021】66号", "（2021）66号") and "第" before
// the serial.

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/text.hpp"
#include "decisions/reading_text.hpp"

namespace csrc::decisions {

struct DocumentNumber {
    core::Text prefix;  // the Han characters before the bracket on its line, as written; may be empty
    int year = 0;
    core::Text serial;  // the serial's digits, in ASCII, leading zeros kept

    // The prefix, the year in 〔〕 and the serial with 号: "沪〔2025〕23号".
    core::Text text() const;
    friend bool operator==(const DocumentNumber&, const DocumentNumber&) = default;
};

// A text that is one number and nothing else (as a list's number column
// holds it).
std::optional<DocumentNumber> parseDocumentNumber(std::string_view utf8Text);

// The first number in [from, to) of the text.
std::optional<DocumentNumber> findDocumentNumber(const ReadingText& text, std::size_t from, std::size_t to);

}  // namespace csrc::decisions
