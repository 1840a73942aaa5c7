// SPDX-License-Identifier: MIT
#include "archive_report/column_table.hpp"

#include <algorithm>

#include "sweep/display_width.hpp"

namespace csrc::archive_report {

namespace {

using sweep::displayWidth;
using sweep::shortenedToWidth;

// Lays out rows of text as aligned lines, measuring in display columns and not in bytes.
// columnTable first measures every cell, then settles the fixed columns, gives the flexible one
// the rest of the width, and only then writes the lines. The order matters, because the flexible
// column's room is known only once all the others and the gaps are counted. The padding that the
// last column leaves is stripped from each line.
constexpr std::string_view columnGap = "  ";

core::Text withoutTrailingSpaces(core::Text line) {
    while (line.ends_with(' ')) {
        line.pop_back();
    }
    return line;
}

}  // namespace

core::Text columnTable(std::span<const TableColumn> columns, std::span<const TableRow> rows, std::size_t width) {
    const std::size_t gap = displayWidth(columnGap);
    // Each cell measured once.
    std::vector<std::vector<std::size_t>> cellWidths;
    cellWidths.reserve(rows.size());
    std::vector<std::size_t> widths(columns.size(), 0);
    for (const TableRow& row : rows) {
        std::vector<std::size_t>& measured = cellWidths.emplace_back(columns.size(), 0);
        // A row may have fewer cells than there are columns: the missing ones measure 0 and are
        // written as blanks. Cells beyond the last column are ignored.
        for (std::size_t column = 0; column < columns.size() && column < row.cells.size(); ++column) {
            measured[column] = displayWidth(row.cells[column]);
            widths[column] = std::max(widths[column], measured[column]);
        }
    }
    // Three columns have two gaps between them, hence one less than the columns; the empty case is
    // apart because 0 - 1 would wrap around.
    std::size_t taken = columns.empty() ? 0 : gap * (columns.size() - 1);
    for (std::size_t column = 0; column < columns.size(); ++column) {
        if (!columns[column].flexible) {
            widths[column] = std::min(widths[column], columns[column].widest);
            taken += widths[column];
        }
    }
    // This is a second pass because a flexible column may stand before fixed ones. Each flexible
    // column is offered the whole room, so there should be no more than one.
    for (std::size_t column = 0; column < columns.size(); ++column) {
        if (columns[column].flexible) {
            const std::size_t room = width > taken ? width - taken : 0;
            // With fixed columns of 10 and 8 and two gaps of 2, taken is 22. A width of 40 leaves
            // 18, so a cell of 30 is cut to 18. A width of 30 leaves 8, which is raised to 12, and
            // the line then runs to 34. A column whose cells are narrower takes just their width.
            widths[column] = std::min(widths[column], std::max(narrowestFlexible, room));
        }
    }
    // Under the second column: as much room as a link can have.
    const core::Text belowIndent(columns.empty() ? 0 : widths[0] + gap, ' ');

    core::Text table;
    for (std::size_t at = 0; at < rows.size(); ++at) {
        const TableRow& row = rows[at];
        core::Text line;
        for (std::size_t column = 0; column < columns.size(); ++column) {
            const std::string_view text = column < row.cells.size() ? std::string_view{row.cells[column]} : "";
            std::size_t cellWidth = cellWidths[at][column];
            // Declared outside the branch because shown may view it until the line is appended.
            core::Text shortened;
            const bool tooWide = cellWidth > widths[column];
            if (tooWide) {
                shortened = shortenedToWidth(text, widths[column]);
                // Measured again, as the padding must rest on the columns the shortened text
                // really takes.
                cellWidth = displayWidth(shortened);
            }
            const std::string_view shown = tooWide ? std::string_view{shortened} : text;
            // The inner min keeps the unsigned subtraction from wrapping should the text be wider
            // than its column.
            const core::Text padding(widths[column] - std::min(cellWidth, widths[column]), ' ');
            line.append(column == 0 ? std::string_view{} : columnGap);
            if (columns[column].alignedRight) {
                line.append(padding).append(shown);
            } else {
                line.append(shown).append(padding);
            }
        }
        table.append(withoutTrailingSpaces(std::move(line))).append("\n");
        if (!row.below.empty()) {
            // The line below is written whole: it is neither measured nor shortened, so it can run
            // past the width.
            table.append(belowIndent).append(row.below).append("\n");
        }
    }
    return table;
}

}  // namespace csrc::archive_report
