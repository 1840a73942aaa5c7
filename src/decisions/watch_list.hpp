// SPDX-License-Identifier: MIT
#pragma once

// Reading a watch list: the names of clients and counterparties, one a line,
// in UTF-8. "#" (or "＃") starts a comment that runs to the line's end;
// blank lines are passed over; a byte-order mark at the start is allowed.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "core/text.hpp"

namespace csrc::decisions {

struct WatchedName {
    core::Text name;        // as written, without the comment and the spaces around it
    core::Text normalised;  // normaliseName(name), never empty
    std::size_t line = 0;   // from 1
    friend bool operator==(const WatchedName&, const WatchedName&) = default;
};

struct WatchList {
    std::vector<WatchedName> names;  // in the order of the file, repeats kept
};

struct WatchListReading {
    std::optional<WatchList> list;
    // Without a list: one line saying why, for a usage error ("the watch list
    // is not UTF-8 (line 3, byte 7)", "the watch list holds no name").
    core::Text error;
};

// A text that is not UTF-8, that holds no name, or a line that is nothing
// but a company suffix (it would match every name) is an error.
WatchListReading readWatchList(std::string_view fileText);

}  // namespace csrc::decisions
