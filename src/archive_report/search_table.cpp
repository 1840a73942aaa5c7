// SPDX-License-Identifier: MIT
#include "archive_report/search_table.hpp"

#include <string_view>
#include <vector>

#include "archive_report/column_table.hpp"
#include "archive_report/terminal_text.hpp"
#include "core/user_texts.hpp"

namespace csrc::archive_report {

namespace {

constexpr std::string_view noDate = "-";

ColumnRow rowOf(const archive::StoredEntry& entry) {
    const archive::EntryRecord& record = entry.record;
    return ColumnRow{record.date.empty() ? core::Text{noDate} : terminalText(record.date), terminalText(record.region),
                     terminalText(record.number), terminalText(record.title),
                     record.url ? terminalText(*record.url) : core::Text{}};
}

}  // namespace

core::Text searchTable(std::span<const archive::StoredEntry> entries, std::size_t width) {
    namespace texts = core::texts;
    std::vector<ColumnRow> rows{ColumnRow{core::Text{texts::archiveHeadingDate},
                                          core::Text{texts::archiveHeadingRegion},
                                          core::Text{texts::archiveHeadingNumber},
                                          core::Text{texts::archiveHeadingTitle},
                                          {}}};
    for (const archive::StoredEntry& entry : entries) {
        rows.push_back(rowOf(entry));
    }
    return columnTable(rows, width);
}

}  // namespace csrc::archive_report
