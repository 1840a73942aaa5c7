// SPDX-License-Identifier: MIT
#include "archive_report/screening_output.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "archive_report/search_csv.hpp"
#include "archive_report/search_json.hpp"
#include "archive_report/terminal_text.hpp"
#include "core/user_texts.hpp"
#include "sweep/display_width.hpp"

namespace csrc::archive_report {

namespace {

namespace texts = core::texts;
using sweep::displayWidth;
using sweep::padToWidth;
using sweep::shortenedToWidth;

constexpr std::string_view columnGap = "  ";
constexpr std::string_view noDate = "-";
// As the search's table: a wide 文号 or region is shortened, and even on a
// narrow terminal the name shows this much.
constexpr std::size_t widestNumber = 24;
constexpr std::size_t widestRegion = 10;
constexpr std::size_t narrowestName = 12;

// The cells of each row, as they are written: found entries, then a row for
// a name found in none.
std::vector<std::array<std::string_view, 4>> rowsOf(std::span<const ScreenedName> screened) {
    std::vector<std::array<std::string_view, 4>> rows;
    for (const ScreenedName& name : screened) {
        for (const archive::EntryRecord& entry : name.entries) {
            rows.push_back({entry.date, entry.region, entry.number, name.name});
        }
        if (name.entries.empty()) {
            rows.push_back({texts::archiveNoneFound, {}, {}, name.name});
        }
    }
    return rows;
}

core::Text withoutTrailingSpaces(core::Text line) {
    while (line.ends_with(' ')) {
        line.pop_back();
    }
    return line;
}

core::Text emptyAsNull(std::string_view text) { return text.empty() ? core::Text{"null"} : jsonString(text); }

}  // namespace

core::Text screeningTable(std::span<const ScreenedName> screened, std::size_t width) {
    std::vector<std::array<core::Text, 4>> rows{
        {core::Text{texts::archiveHeadingDate}, core::Text{texts::archiveHeadingRegion},
         core::Text{texts::archiveHeadingNumber}, core::Text{texts::archiveHeadingWatchedName}}};
    for (const auto& row : rowsOf(screened)) {
        rows.push_back({row[0].empty() ? core::Text{noDate} : terminalText(row[0]), terminalText(row[1]),
                        terminalText(row[2]), terminalText(row[3])});
    }
    std::size_t dateColumns = 0;
    std::size_t regionColumns = 0;
    std::size_t numberColumns = 0;
    for (const auto& row : rows) {
        dateColumns = std::max(dateColumns, displayWidth(row[0]));
        regionColumns = std::max(regionColumns, std::min(displayWidth(row[1]), widestRegion));
        numberColumns = std::max(numberColumns, std::min(displayWidth(row[2]), widestNumber));
    }
    const std::size_t gap = displayWidth(columnGap);
    const std::size_t before = dateColumns + regionColumns + numberColumns + 3 * gap;
    const std::size_t nameColumns = std::max(narrowestName, width > before ? width - before : 0);
    core::Text table;
    for (const auto& row : rows) {
        const core::Text line = padToWidth(row[0], dateColumns) + core::Text{columnGap} +
                                padToWidth(shortenedToWidth(row[1], regionColumns), regionColumns) +
                                core::Text{columnGap} +
                                padToWidth(shortenedToWidth(row[2], numberColumns), numberColumns) +
                                core::Text{columnGap} + shortenedToWidth(row[3], nameColumns);
        table += withoutTrailingSpaces(line) + "\n";
    }
    return table;
}

core::Text screeningJsonLines(std::span<const ScreenedName> screened) {
    core::Text lines;
    for (const ScreenedName& name : screened) {
        const core::Text start = "{\"name\":" + jsonString(name.name) + ",\"found\":";
        for (const archive::EntryRecord& entry : name.entries) {
            lines += start + "true,\"date\":" + emptyAsNull(entry.date) + ",\"region\":" + jsonString(entry.region) +
                     ",\"number\":" + emptyAsNull(entry.number) + "}\n";
        }
        if (name.entries.empty()) {
            lines += start + "false,\"date\":null,\"region\":null,\"number\":null}\n";
        }
    }
    return lines;
}

core::Text screeningCsv(std::span<const ScreenedName> screened) {
    const auto line = [](const std::array<std::string_view, 4>& fields) {
        return csvField(fields[0]) + "," + csvField(fields[1]) + "," + csvField(fields[2]) + "," + csvField(fields[3]) +
               "\r\n";
    };
    core::Text csv = core::Text{byteOrderMark} + line({texts::archiveHeadingDate, texts::archiveHeadingRegion,
                                                       texts::archiveHeadingNumber, texts::archiveHeadingWatchedName});
    for (const auto& row : rowsOf(screened)) {
        csv += line(row);
    }
    return csv;
}

}  // namespace csrc::archive_report
