// SPDX-License-Identifier: MIT
#include "archive_report/search_csv.hpp"

#include <array>
#include <vector>

#include "archive_report/party_names.hpp"
#include "core/user_texts.hpp"

namespace csrc::archive_report {

namespace {

// Builds the search's CSV text and holds the quoting rule that the screening's CSV shares.
// searchCsv writes the byte-order mark and the heading, then lays each entry out as eight views
// that csvLine passes through csvField. The views own nothing, so the strings behind them have to
// live until the line is built.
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
    // The field a"b,c comes out as "a""b,c". Going byte by byte cannot split a Chinese character,
    // as no byte of a multi-byte UTF-8 sequence equals an ASCII quote.
    core::Text quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

core::Text searchCsv(std::span<const FoundEntry> found) {
    namespace texts = core::texts;
    const std::array<std::string_view, 8> heading{texts::archiveHeadingDate,         texts::archiveHeadingRegion,
                                                  texts::archiveHeadingNumber,       texts::archiveHeadingTitle,
                                                  texts::archiveHeadingParties,      texts::archiveHeadingFine,
                                                  texts::archiveHeadingConfiscation, texts::archiveHeadingLink};
    core::Text csv = core::Text{byteOrderMark} + csvLine(heading);
    for (const FoundEntry& entry : found) {
        const archive::EntryRecord& record = entry.entry.record;
        // Declared outside the `if` because the row below keeps a view of it. The two totals can
        // be views at once, since their text belongs to the entry. With no decision all three stay
        // empty.
        core::Text parties;
        std::string_view fine;
        std::string_view confiscation;
        if (const auto& decision = entry.decision) {
            std::vector<core::Text> names;
            for (const sweep::DecisionParty& party : decision->parties) {
                names.push_back(party.name);
            }
            parties = joinedNames(names);
            fine = decision->fine ? std::string_view{*decision->fine} : std::string_view{};
            confiscation = decision->confiscation ? std::string_view{*decision->confiscation} : std::string_view{};
        }
        // The order has to match the heading's, as nothing but position links a value to its
        // column.
        const std::array<std::string_view, 8> row{
            record.date, record.region, record.number, record.title,
            parties,     fine,          confiscation,  record.url ? std::string_view{*record.url} : std::string_view{}};
        csv += csvLine(row);
    }
    return csv;
}

}  // namespace csrc::archive_report
