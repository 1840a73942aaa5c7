// SPDX-License-Identifier: MIT
#include "archive_report/search_json.hpp"

#include <optional>

#include "sweep/decision_json.hpp"
#include "sweep/json_string.hpp"

namespace csrc::archive_report {

namespace {

using sweep::jsonString;
using sweep::jsonStringOrNull;

// Writes found entries as JSON lines, one object for each entry with its members in a fixed order.
// The entry's own members are written here, while the decision's come ready-made from the sweep's
// functions, one for a decision that was read and one for a decision that was not.
core::Text emptyAsNull(std::string_view text) { return text.empty() ? core::Text{"null"} : jsonString(text); }

}  // namespace

// The date and the number mark absence by being empty, so they go through emptyAsNull; region and
// title are written as strings even when empty.
core::Text searchJsonLine(const FoundEntry& found) {
    const archive::EntryRecord& record = found.entry.record;
    core::Text line = "{\"date\":";
    line.append(emptyAsNull(record.date)).append(",\"region\":").append(jsonString(record.region));
    line.append(",\"number\":")
        .append(emptyAsNull(record.number))
        .append(",\"title\":")
        .append(jsonString(record.title));
    line.append(",\"url\":").append(jsonStringOrNull(record.url));
    line.append(",\"manuscriptId\":").append(jsonStringOrNull(record.manuscriptId));
    line.append(",\"firstSeen\":").append(jsonString(found.entry.firstSeen));
    // The comma is written here, so the decision's members have to begin without one.
    line.append(",\"lastSeen\":").append(jsonString(found.entry.lastSeen)).append(",");
    line.append(found.decision ? sweep::decisionMembers(*found.decision) : sweep::unreadDecisionMembers());
    return line += "}";
}

core::Text searchJsonLines(std::span<const FoundEntry> found) {
    core::Text lines;
    for (const FoundEntry& entry : found) {
        lines.append(searchJsonLine(entry)).append("\n");
    }
    return lines;
}

}  // namespace csrc::archive_report
