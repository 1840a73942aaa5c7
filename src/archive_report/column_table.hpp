// SPDX-License-Identifier: MIT
#pragma once

// The archive's tables at the terminal's width: each column as wide as its
// widest cell, up to its own bound (a wider cell shortened with "…"), and
// one column that takes what the others leave of the line, at least
// narrowestFlexible columns, however narrow the terminal.

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "core/text.hpp"

namespace csrc::archive_report {

inline constexpr std::size_t narrowestFlexible = 12;

struct TableColumn {
    std::size_t widest = std::numeric_limits<std::size_t>::max();  // ignored for the flexible one
    bool flexible = false;
    bool alignedRight = false;  // amounts
};

struct TableRow {
    std::vector<core::Text> cells;  // one a column, each made safe for the terminal already
    core::Text below;               // a line of its own under the row, from the second column; empty: none
};

// The rows, the first being the headings, one line each (and its line
// below), without spaces at their ends.
core::Text columnTable(std::span<const TableColumn> columns, std::span<const TableRow> rows, std::size_t width);

}  // namespace csrc::archive_report
