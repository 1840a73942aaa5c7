// SPDX-License-Identifier: MIT
#pragma once

// The fields of a decision as lines of text, so that a failed comparison
// shows what was read and what was expected side by side.

#include <ostream>

#include "decisions/decision_fields.hpp"

namespace csrc::decisions {

void PrintTo(const DecisionFields& fields, std::ostream* out);
void PrintTo(const Party& party, std::ostream* out);
void PrintTo(const Measure& measure, std::ostream* out);

}  // namespace csrc::decisions
