// SPDX-License-Identifier: MIT
#include "archive_report/search_table.hpp"

#include <array>
#include <string_view>
#include <vector>

#include "archive_report/column_table.hpp"
#include "archive_report/party_names.hpp"
#include "archive_report/terminal_text.hpp"
#include "core/user_texts.hpp"

namespace csrc::archive_report {

namespace {

constexpr std::string_view noDate = "-";
// A wider 区域 or 文号 is shortened, so that the title keeps its room.
constexpr std::size_t widestRegion = 10;
constexpr std::size_t widestNumber = 24;
// Room for a company of twelve characters and "等 12 人" after it.
constexpr std::size_t widestParties = 34;

// 日期, 区域, 文号, 标题 (the rest of the line), 当事人, and the totals, right-aligned.
constexpr std::array<TableColumn, 7> columns{{
    {},
    {widestRegion},
    {widestNumber},
    {.flexible = true},
    {widestParties},
    {.alignedRight = true},
    {.alignedRight = true},
}};

core::Text amountCell(const std::optional<core::Text>& yuan) { return yuan ? terminalText(*yuan) : core::Text{}; }

TableRow rowOf(const FoundEntry& found) {
    const archive::EntryRecord& record = found.entry.record;
    TableRow row{{record.date.empty() ? core::Text{noDate} : terminalText(record.date), terminalText(record.region),
                  terminalText(record.number), terminalText(record.title)},
                 record.url ? terminalText(*record.url) : core::Text{}};
    if (found.decision) {
        std::vector<core::Text> names;
        for (const sweep::DecisionParty& party : found.decision->parties) {
            names.push_back(terminalText(party.name));
        }
        row.cells.push_back(namesWithin(names, widestParties));
        row.cells.push_back(amountCell(found.decision->fine));
        row.cells.push_back(amountCell(found.decision->confiscation));
    }
    return row;
}

}  // namespace

core::Text searchTable(std::span<const FoundEntry> found, std::size_t width) {
    namespace texts = core::texts;
    std::vector<TableRow> rows{
        TableRow{{core::Text{texts::archiveHeadingDate}, core::Text{texts::archiveHeadingRegion},
                  core::Text{texts::archiveHeadingNumber}, core::Text{texts::archiveHeadingTitle},
                  core::Text{texts::archiveHeadingParties}, core::Text{texts::archiveHeadingFine},
                  core::Text{texts::archiveHeadingConfiscation}},
                 {}}};
    for (const FoundEntry& entry : found) {
        rows.push_back(rowOf(entry));
    }
    return columnTable(columns, rows, width);
}

}  // namespace csrc::archive_report
