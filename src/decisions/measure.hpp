// SPDX-License-Identifier: MIT
#pragma once

// What a decision imposes: a warning, an order to correct, the confiscation
// of illegal gains, a fine, or a ban from the securities market.

#include <optional>
#include <vector>

#include "core/text.hpp"
#include "decisions/amount.hpp"

namespace csrc::decisions {

enum class MeasureKind { warning, orderToCorrect, confiscation, fine, marketBan };

// The term of a market ban: a number of years, or for life.
struct BanTerm {
    bool lifetime = false;
    int years = 0;  // 0 when lifetime
    friend bool operator==(const BanTerm&, const BanTerm&) = default;
};

// An amount the text names as part of a measure's amount: the roles of one
// person ("其中作为…罚款30万元"), or the items a combined total sums up
// ("综合上述两项…"). A part is never counted beside its measure.
struct AmountPart {
    std::optional<core::Text> role;  // "直接负责的主管人员", as written; nullopt when the part names none
    std::optional<Amount> amount;
    friend bool operator==(const AmountPart&, const AmountPart&) = default;
};

struct Measure {
    MeasureKind kind = MeasureKind::warning;
    // Confiscation and fine: nullopt when the text gives no amount that can be
    // read with confidence (none at all, a multiple of the gains, a page
    // number inside the number).
    std::optional<Amount> amount;
    std::vector<AmountPart> parts;
    // Market ban: nullopt when its term cannot be read.
    std::optional<BanTerm> ban;
    friend bool operator==(const Measure&, const Measure&) = default;
};

}  // namespace csrc::decisions
