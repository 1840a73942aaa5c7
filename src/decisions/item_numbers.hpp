// SPDX-License-Identifier: MIT
#pragma once

// The numbers that open the items of a list in a decision: "一、", "1、",
// "1.", "(一)", "(1)", "1)".

#include <cstddef>

#include "decisions/reading_text.hpp"

namespace csrc::decisions {

// The position after the item number at `at` (before `end`), or `at` when
// none stands there.
std::size_t afterItemNumber(const ReadingText& text, std::size_t at, std::size_t end);

}  // namespace csrc::decisions
