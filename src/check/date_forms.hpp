// SPDX-License-Identifier: MIT
#pragma once

// The forms in which a list writes its dates.

#include <optional>
#include <string_view>

#include "core/text.hpp"

namespace csrc::check {

// Exactly four ASCII digits, '-', two digits, '-', two digits.
bool hasDateForm(std::string_view text);

// The date of a list's entry, as YYYY-MM-DD, in any of the forms lists
// write: 2026-12-19, 2026/12/19, 2026.12.19 or 2026年12月19日, with one or
// two digits for the month and the day, blanks around it, and a time of day
// after a blank or a 'T'. None for any other text, or a day no calendar has.
std::optional<core::Text> entryDate(std::string_view text);

}  // namespace csrc::check
