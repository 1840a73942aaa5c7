// SPDX-License-Identifier: MIT
#include "archive_report/search_csv.hpp"

#include <array>

#include "core/user_texts.hpp"

namespace csrc::archive_report {

namespace {

constexpr std::string_view lineEnd = "\r\n";

core::Text csvLine(std::span<const std::string_view> fields) {
    core::Text line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        line += (i == 0 ? "" : ",") + csvField(fields[i]);
    }
    return line + core::Text{lineEnd};
}

}  // namespace

core::Text csvField(std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        return core::Text{field};
    }
    core::Text quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

core::Text searchCsv(std::span<const archive::StoredEntry> entries) {
    namespace texts = core::texts;
    const std::array<std::string_view, 5> heading{texts::archiveHeadingDate, texts::archiveHeadingRegion,
                                                  texts::archiveHeadingNumber, texts::archiveHeadingTitle,
                                                  texts::archiveHeadingLink};
    core::Text csv = core::Text{byteOrderMark} + csvLine(heading);
    for (const archive::StoredEntry& entry : entries) {
        const archive::EntryRecord& record = entry.record;
        const std::array<std::string_view, 5> row{record.date, record.region, record.number, record.title,
                                                  record.url ? std::string_view{*record.url} : std::string_view{}};
        csv += csvLine(row);
    }
    return csv;
}

}  // namespace csrc::archive_report
