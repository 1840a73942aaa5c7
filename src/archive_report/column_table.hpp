// SPDX-License-Identifier: MIT
#pragma once

// The archive's tables at the terminal's width: date, region and 文号 in
// columns as wide as their widest cell (a wide region or 文号 shortened), and
// a last column that takes the rest of the line.

#include <cstddef>
#include <span>

#include "core/text.hpp"

namespace csrc::archive_report {

struct ColumnRow {
    core::Text date, region, number, last;  // each made safe for the terminal already
    core::Text below;                       // a line of its own under the row, from the region's column; empty: none
};

// The rows, the first being the headings, one line each (and its line below).
core::Text columnTable(std::span<const ColumnRow> rows, std::size_t width);

}  // namespace csrc::archive_report
