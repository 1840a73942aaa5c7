// SPDX-License-Identifier: MIT
#include "archive_report/screening_output.hpp"

#include <array>
#include <string_view>
#include <vector>

#include "archive_report/column_table.hpp"
#include "archive_report/search_csv.hpp"
#include "archive_report/terminal_text.hpp"
#include "core/user_texts.hpp"
#include "sweep/json_string.hpp"

namespace csrc::archive_report {

namespace {

namespace texts = core::texts;
using sweep::jsonString;

constexpr std::string_view noDate = "-";
constexpr std::size_t widestRegion = 10;
constexpr std::size_t widestNumber = 24;

// 日期, 区域, 文号, 关注名称 (the rest of the line).
constexpr std::array<TableColumn, 4> columns{{{}, {widestRegion}, {widestNumber}, {.flexible = true}}};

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

core::Text emptyAsNull(std::string_view text) { return text.empty() ? core::Text{"null"} : jsonString(text); }

}  // namespace

core::Text screeningTable(std::span<const ScreenedName> screened, std::size_t width) {
    std::vector<TableRow> rows{
        TableRow{{core::Text{texts::archiveHeadingDate}, core::Text{texts::archiveHeadingRegion},
                  core::Text{texts::archiveHeadingNumber}, core::Text{texts::archiveHeadingWatchedName}},
                 {}}};
    for (const auto& row : rowsOf(screened)) {
        rows.push_back({{row[0].empty() ? core::Text{noDate} : terminalText(row[0]), terminalText(row[1]),
                         terminalText(row[2]), terminalText(row[3])},
                        {}});
    }
    return columnTable(columns, rows, width);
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
