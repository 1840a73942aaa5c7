// SPDX-License-Identifier: MIT
#pragma once

// Today's date as the texts the caption shows and every check compares with.

#include <string_view>

#include "core/text.hpp"
#include "core/window_layer.hpp"

namespace csrc::monitor {

struct DateTexts {
    Text month;  // two digits
    Text day;    // two digits
    Text today;  // YYYY-MM-DD, the year without leading zeros
};

DateTexts makeDateTexts(const ui::LocalDate& date);

Text dateCaption(const Text& today);

}  // namespace csrc::monitor
