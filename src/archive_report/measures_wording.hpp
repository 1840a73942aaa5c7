// SPDX-License-Identifier: MIT
#pragma once

// A party's measures in words, the one wording of the screening's table, CSV
// and JSON lines: "警告；罚款 60 万元；市场禁入 10 年", in the order of the
// decision's text, amounts in 万元 as exact as the archive keeps them
// ("罚款 4.141279 万元"); "终身市场禁入" for a ban for life; a measure whose
// amount or term was not read without it ("罚款"). Empty for no measure.

#include <span>

#include "core/text.hpp"
#include "sweep/entry_decision.hpp"

namespace csrc::archive_report {

core::Text measuresWording(std::span<const sweep::DecisionMeasure> measures);

}  // namespace csrc::archive_report
