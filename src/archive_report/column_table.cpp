// SPDX-License-Identifier: MIT
#include "archive_report/column_table.hpp"

#include <algorithm>

#include "sweep/display_width.hpp"

namespace csrc::archive_report {

namespace {

using sweep::displayWidth;
using sweep::padToWidth;
using sweep::shortenedToWidth;

constexpr std::string_view columnGap = "  ";
// A 文号 wider than this is shortened, so that the last column keeps its room.
constexpr std::size_t widestNumber = 24;
constexpr std::size_t widestRegion = 10;
// Even on a narrow terminal the last column shows this much.
constexpr std::size_t narrowestLast = 12;

core::Text withoutTrailingSpaces(core::Text line) {
    while (line.ends_with(' ')) {
        line.pop_back();
    }
    return line;
}

}  // namespace

core::Text columnTable(std::span<const ColumnRow> rows, std::size_t width) {
    std::size_t dateColumns = 0;
    std::size_t regionColumns = 0;
    std::size_t numberColumns = 0;
    for (const ColumnRow& row : rows) {
        dateColumns = std::max(dateColumns, displayWidth(row.date));
        regionColumns = std::max(regionColumns, std::min(displayWidth(row.region), widestRegion));
        numberColumns = std::max(numberColumns, std::min(displayWidth(row.number), widestNumber));
    }
    const std::size_t gap = displayWidth(columnGap);
    const std::size_t before = dateColumns + regionColumns + numberColumns + 3 * gap;
    const std::size_t lastColumns = std::max(narrowestLast, width > before ? width - before : 0);
    // Under the region: as much room as a link can have.
    const core::Text belowIndent(dateColumns + gap, ' ');

    core::Text table;
    for (const ColumnRow& row : rows) {
        const core::Text line = padToWidth(row.date, dateColumns) + core::Text{columnGap} +
                                padToWidth(shortenedToWidth(row.region, regionColumns), regionColumns) +
                                core::Text{columnGap} +
                                padToWidth(shortenedToWidth(row.number, numberColumns), numberColumns) +
                                core::Text{columnGap} + shortenedToWidth(row.last, lastColumns);
        table += withoutTrailingSpaces(line) + "\n";
        if (!row.below.empty()) {
            table += belowIndent + row.below + "\n";
        }
    }
    return table;
}

}  // namespace csrc::archive_report
