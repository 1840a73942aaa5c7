// SPDX-License-Identifier: MIT
#pragma once

// What a run read of the decision behind a new entry, as the sweep shows it:
// in the entry's JSON object and in the line a notification gives it.

#include <optional>
#include <vector>

#include "core/text.hpp"

namespace csrc::sweep {

struct DecisionMeasure {
    core::Text kind;                    // "warning", "orderToCorrect", "confiscation", "fine", "marketBan"
    std::optional<core::Text> amount;   // yuan, exact decimal text
    std::optional<core::Text> banTerm;  // years, or "lifetime"
    bool operator==(const DecisionMeasure&) const = default;
};

struct DecisionParty {
    core::Text name;
    bool person = false;
    std::vector<DecisionMeasure> measures;
    std::optional<core::Text> role;  // what follows 时任, as written
    bool operator==(const DecisionParty&) const = default;
};

struct DecisionAttachment {
    core::Text name;
    core::Text url;
    bool operator==(const DecisionAttachment&) const = default;
};

struct EntryDecision {
    bool hasText = false;  // the body had text (not an attachment alone)
    std::vector<DecisionParty> parties;
    std::vector<DecisionMeasure> measures;  // laid on no party by name
    std::optional<core::Text> fine;         // the totals in yuan, exact decimal text
    std::optional<core::Text> confiscation;
    std::optional<core::Text> decisionDate;  // YYYY-MM-DD
    std::vector<DecisionAttachment> attachments;
    bool operator==(const EntryDecision&) const = default;
};

// Yuan (exact decimal text) in 万元 without trailing zeros: "600000" gives
// "60", "15000" "1.5", "41412.79" "4.141279".
core::Text tenThousandsOf(const core::Text& yuan);

// What a notification says of the decision after the region: the first
// party, "等 N 人" when it names more (every party counted), and the fine:
// "某某股份有限公司等 3 人，罚款 60 万元"; "见附件" for an attachment alone;
// empty when it has nothing to name.
core::Text decisionLine(const EntryDecision& decision);

}  // namespace csrc::sweep
