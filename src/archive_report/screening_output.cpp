// SPDX-License-Identifier: MIT
#include "archive_report/screening_output.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "archive_report/column_table.hpp"
#include "archive_report/measures_wording.hpp"
#include "archive_report/search_csv.hpp"
#include "archive_report/terminal_text.hpp"
#include "core/user_texts.hpp"
#include "sweep/json_string.hpp"

namespace csrc::archive_report {

namespace {

namespace texts = core::texts;
using sweep::jsonString;

// Writes one screening in three forms from one set of rows. rowsOf flattens the watched names and
// their finds into Row values in which a missing cell stays nullopt, and each writer then decides
// how absence looks: null in the JSON lines, an empty field in the CSV, blank or a dash in the
// table. The order of Cell ties together the columns, the headings, the JSON member names and the
// rows, so a change to one has to be made in all of them.
constexpr std::string_view noDate = "-";
constexpr std::size_t widestRegion = 10;
constexpr std::size_t widestNumber = 24;
constexpr std::size_t widestName = 30;
constexpr std::size_t widestRole = 34;

// The cells of a row, in the order of the columns.
enum Cell : std::size_t { date, region, number, watched, party, role, measures, cellCount };

// 日期, 区域, 文号, 关注名称, 当事人, 时任职务, 处罚措施 (the rest of the line).
constexpr std::array<TableColumn, cellCount> columns{{
    {},
    {widestRegion},
    {widestNumber},
    {widestName},
    {widestName},
    {widestRole},
    {.flexible = true},
}};

// A row as it is written: found or not, and its cells; a cell that is
// nothing is null in the JSON lines and empty elsewhere.
struct Row {
    bool found = false;
    std::array<std::optional<core::Text>, cellCount> cells;
};

// Turns an empty string into an absent cell, so that the JSON lines write null for it rather than
// "".
std::optional<core::Text> unlessEmpty(const core::Text& text) {
    return text.empty() ? std::nullopt : std::optional{text};
}

std::vector<Row> rowsOf(std::span<const ScreenedName> screened) {
    std::vector<Row> rows;
    for (const ScreenedName& name : screened) {
        for (const ScreenedFind& find : name.finds) {
            Row row{true, {}};
            const archive::EntryRecord& entry = find.entry.record;
            row.cells[date] = unlessEmpty(entry.date);
            // Stored as it is, unlike the date and the number: an empty region would be written as
            // "" in the JSON lines, not as null.
            row.cells[region] = entry.region;
            row.cells[number] = unlessEmpty(entry.number);
            row.cells[watched] = name.name;
            // Without a party the three cells after the watched name stay nullopt together, and
            // the row still stands for the find.
            if (find.party) {
                row.cells[party] = find.party->name;
                row.cells[role] = find.party->role;
                row.cells[measures] = unlessEmpty(measuresWording(find.party->measures));
            }
            rows.push_back(std::move(row));
        }
        // A name with three finds has given three rows by now, and one with none gets its single
        // row here. Its date cell stays nullopt: the row is told apart by `found`, and the table
        // and the CSV put in the words themselves.
        if (name.finds.empty()) {
            Row row{false, {}};
            row.cells[watched] = name.name;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::array<std::string_view, cellCount> headings() {
    return {texts::archiveHeadingDate,        texts::archiveHeadingRegion,  texts::archiveHeadingNumber,
            texts::archiveHeadingWatchedName, texts::archiveHeadingParties, texts::archiveHeadingRole,
            texts::archiveHeadingMeasures};
}

core::Text textOf(const std::optional<core::Text>& cell) { return cell.value_or(core::Text{}); }

}  // namespace

core::Text screeningTable(std::span<const ScreenedName> screened, std::size_t width) {
    // The headings go in as the first row, ahead of the data, so both reach columnTable in the
    // same call.
    std::vector<TableRow> rows{TableRow{{}, {}}};
    for (const std::string_view heading : headings()) {
        rows.front().cells.emplace_back(heading);
    }
    for (const Row& row : rowsOf(screened)) {
        TableRow shown;
        for (const std::optional<core::Text>& cell : row.cells) {
            shown.cells.push_back(terminalText(textOf(cell)));
        }
        // `found` is tested before the date, since a row for a name found in none has no date
        // either and would otherwise show the dash. A find dated 2026-12-09 keeps the cell already
        // passed through terminalText; a find without a date shows "-".
        shown.cells[date] = !row.found        ? core::Text{texts::archiveNoneFound}
                            : row.cells[date] ? shown.cells[date]
                                              : core::Text{noDate};
        rows.push_back(std::move(shown));
    }
    return columnTable(columns, rows, width);
}

core::Text screeningJsonLines(std::span<const ScreenedName> screened) {
    static constexpr std::array<std::string_view, cellCount> names{"date",  "region", "number",  "name",
                                                                   "party", "role",   "measures"};
    core::Text lines;
    for (const Row& row : rowsOf(screened)) {
        // The watched name and `found` lead the line whatever the order of Cell, and the loop
        // below skips `watched` so that "name" is not written twice.
        core::Text line =
            "{\"name\":" + jsonString(textOf(row.cells[watched])) + ",\"found\":" + (row.found ? "true" : "false");
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i != watched) {
                line += ",\"" + core::Text{names[i]} + "\":" + (row.cells[i] ? jsonString(*row.cells[i]) : "null");
            }
        }
        lines += line + "}\n";
    }
    return lines;
}

core::Text screeningCsv(std::span<const ScreenedName> screened) {
    // Generic because the headings are string views and the rows are owned strings; csvField takes
    // both as a view.
    const auto line = [](const auto& fields) {
        core::Text text;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            text += (i == 0 ? "" : ",") + csvField(fields[i]);
        }
        return text + "\r\n";
    };
    core::Text csv = core::Text{byteOrderMark} + line(headings());
    for (const Row& row : rowsOf(screened)) {
        std::array<core::Text, cellCount> fields;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            fields[i] = textOf(row.cells[i]);
        }
        // Set after the copying loop, which would otherwise overwrite it with the empty date.
        if (!row.found) {
            fields[date] = texts::archiveNoneFound;
        }
        csv += line(fields);
    }
    return csv;
}

}  // namespace csrc::archive_report
