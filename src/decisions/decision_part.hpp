// SPDX-License-Identifier: MIT
#pragma once

// Where a decision's text says what it decides: after "…的规定，我会决定："
// (我局决定：, 本局决定：, 决定如下：), up to the sentence that tells how to
// pay ("…汇交国库") or how to appeal ("…60日内…6个月内…"), or the
// signature.

#include <cstddef>
#include <optional>

#include "decisions/reading_text.hpp"

namespace csrc::decisions {

struct DecisionPart {
    std::size_t marker = 0;  // where "我会决定" (or its like) begins
    std::size_t start = 0;   // after it
    std::size_t end = 0;     // where the payment, the appeal or the signature begins
};

// The decision part after `from` (the end of the parties): the first
// "决定：" or "决定如下"; with neither, the last "我会决定", "我局决定",
// "本局决定", "本会决定" without a colon.
std::optional<DecisionPart> findDecisionPart(const ReadingText& text, std::size_t from);

}  // namespace csrc::decisions
