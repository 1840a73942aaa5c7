// SPDX-License-Identifier: MIT
#pragma once

// One entry of a region's enforcement-disclosure list, as the list page
// shows it. No entry is left out for its link or its date: a link that
// leads nowhere is none, a date the program cannot read is empty.

#include <optional>

#include "core/text.hpp"

namespace csrc::check {

struct ListEntry {
    core::Text date;   // YYYY-MM-DD; empty when the list wrote none the program reads
    core::Text title;  // the text of the entry's link
    // An absolute http:// or https:// address: the site's own pages in the
    // form the site serves them, another host's as the list wrote it; none
    // for an empty or javascript: link.
    std::optional<core::Text> url;
    core::Text number;  // the decision's 文号, empty where the list shows none
    bool operator==(const ListEntry&) const = default;
};

}  // namespace csrc::check
