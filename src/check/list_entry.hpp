// SPDX-License-Identifier: MIT
#pragma once

// One entry of a region's enforcement-disclosure list, as the list page
// shows it.

#include "core/text.hpp"

namespace csrc::check {

struct ListEntry {
    core::Text date;    // YYYY-MM-DD
    core::Text title;   // the text of the entry's link
    core::Text url;     // absolute http:// or https:// address on the site
    core::Text number;  // the decision's 文号, empty where the list shows none
    bool operator==(const ListEntry&) const = default;
};

}  // namespace csrc::check
