// SPDX-License-Identifier: MIT
#pragma once

// Today's date as the texts the caption shows and every check compares with.

#include <string_view>

#include "core/text.hpp"
#include "core/window_layer.hpp"

namespace csrc::check {

struct DateTexts {
    core::Text month;  // two digits
    core::Text day;    // two digits
    core::Text today;  // YYYY-MM-DD, the year without leading zeros
};

DateTexts makeDateTexts(const core::LocalDate& date);

core::Text dateCaption(const core::Text& today);

}  // namespace csrc::check
