// SPDX-License-Identifier: MIT
#include "archive_report/search_table.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "archive_report/terminal_text.hpp"
#include "core/user_texts.hpp"
#include "sweep/display_width.hpp"

namespace csrc::archive_report {

namespace {

using sweep::displayWidth;
using sweep::padToWidth;
using sweep::shortenedToWidth;

constexpr std::string_view columnGap = "  ";
constexpr std::string_view noDate = "-";
// A 文号 wider than this is shortened, so that the title keeps its room.
constexpr std::size_t widestNumber = 24;
constexpr std::size_t widestRegion = 10;
// Even on a narrow terminal a title shows this much.
constexpr std::size_t narrowestTitle = 12;

struct Row {
    core::Text date, region, number, title;
    core::Text link;  // empty: no line for it
};

Row rowOf(const archive::StoredEntry& entry) {
    const archive::EntryRecord& record = entry.record;
    return Row{record.date.empty() ? core::Text{noDate} : terminalText(record.date), terminalText(record.region),
               terminalText(record.number), terminalText(record.title),
               record.url ? terminalText(*record.url) : core::Text{}};
}

core::Text withoutTrailingSpaces(core::Text line) {
    while (line.ends_with(' ')) {
        line.pop_back();
    }
    return line;
}

}  // namespace

core::Text searchTable(std::span<const archive::StoredEntry> entries, std::size_t width) {
    namespace texts = core::texts;
    std::vector<Row> rows{Row{core::Text{texts::archiveHeadingDate},
                              core::Text{texts::archiveHeadingRegion},
                              core::Text{texts::archiveHeadingNumber},
                              core::Text{texts::archiveHeadingTitle},
                              {}}};
    for (const archive::StoredEntry& entry : entries) {
        rows.push_back(rowOf(entry));
    }
    std::size_t dateColumns = 0;
    std::size_t regionColumns = 0;
    std::size_t numberColumns = 0;
    for (const Row& row : rows) {
        dateColumns = std::max(dateColumns, displayWidth(row.date));
        regionColumns = std::max(regionColumns, std::min(displayWidth(row.region), widestRegion));
        numberColumns = std::max(numberColumns, std::min(displayWidth(row.number), widestNumber));
    }
    const std::size_t gap = displayWidth(columnGap);
    const std::size_t before = dateColumns + regionColumns + numberColumns + 3 * gap;
    const std::size_t titleColumns = std::max(narrowestTitle, width > before ? width - before : 0);
    // Under the region: as much room as a link can have.
    const core::Text linkIndent(dateColumns + gap, ' ');

    core::Text table;
    for (const Row& row : rows) {
        const core::Text line = padToWidth(row.date, dateColumns) + core::Text{columnGap} +
                                padToWidth(shortenedToWidth(row.region, regionColumns), regionColumns) +
                                core::Text{columnGap} +
                                padToWidth(shortenedToWidth(row.number, numberColumns), numberColumns) +
                                core::Text{columnGap} + shortenedToWidth(row.title, titleColumns);
        table += withoutTrailingSpaces(line) + "\n";
        if (!row.link.empty()) {
            table += linkIndent + row.link + "\n";
        }
    }
    return table;
}

}  // namespace csrc::archive_report
