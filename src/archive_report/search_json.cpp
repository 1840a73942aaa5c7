// SPDX-License-Identifier: MIT
#include "archive_report/search_json.hpp"

#include <array>
#include <cstdio>
#include <optional>

#include "sweep/utf8_reading.hpp"

namespace csrc::archive_report {

namespace {

core::Text unicodeEscape(char32_t code) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "\\u%04x", static_cast<unsigned>(code));
    return text.data();
}

std::optional<std::string_view> shortEscape(char32_t code) {
    switch (code) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\b':
            return "\\b";
        case '\f':
            return "\\f";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            return std::nullopt;
    }
}

bool escaped(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

core::Text emptyAsNull(std::string_view text) { return text.empty() ? core::Text{"null"} : jsonString(text); }

core::Text stringOrNull(const std::optional<core::Text>& text) { return text ? jsonString(*text) : "null"; }

}  // namespace

core::Text jsonString(std::string_view text) {
    core::Text json = "\"";
    while (!text.empty()) {
        const sweep::Utf8Character character = sweep::frontCharacter(text);
        if (!character.code) {
            json += "\\ufffd";
        } else if (const auto escape = shortEscape(*character.code)) {
            json += *escape;
        } else if (escaped(*character.code)) {
            json += unicodeEscape(*character.code);
        } else {
            json += text.substr(0, character.length);
        }
        text.remove_prefix(character.length);
    }
    return json + "\"";
}

core::Text searchJsonLine(const archive::StoredEntry& entry) {
    const archive::EntryRecord& record = entry.record;
    return "{\"date\":" + emptyAsNull(record.date) + ",\"region\":" + jsonString(record.region) +
           ",\"number\":" + emptyAsNull(record.number) + ",\"title\":" + jsonString(record.title) +
           ",\"url\":" + stringOrNull(record.url) + ",\"manuscriptId\":" + stringOrNull(record.manuscriptId) +
           ",\"firstSeen\":" + jsonString(entry.firstSeen) + ",\"lastSeen\":" + jsonString(entry.lastSeen) + "}";
}

core::Text searchJsonLines(std::span<const archive::StoredEntry> entries) {
    core::Text lines;
    for (const archive::StoredEntry& entry : entries) {
        lines += searchJsonLine(entry) + "\n";
    }
    return lines;
}

}  // namespace csrc::archive_report
