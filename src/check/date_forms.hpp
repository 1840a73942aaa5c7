// SPDX-License-Identifier: MIT
#pragma once

// The forms in which a list writes its dates.

#include <optional>
#include <string_view>

#include "core/text.hpp"

namespace csrc::check {

// Exactly four ASCII digits, '-', two digits, '-', two digits.
bool hasDateForm(std::string_view text);

// The YYYY-MM-DD that a list cell shows: blanks around it are ignored, and a
// time of day after a blank or a 'T' is allowed. None for any other text.
std::optional<core::Text> listedDate(std::string_view cellText);

}  // namespace csrc::check
