// SPDX-License-Identifier: MIT
#include "sweep/json_string.hpp"

#include <array>
#include <cstdio>
#include <optional>

#include "sweep/utf8_reading.hpp"

namespace csrc::sweep {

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

}  // namespace

core::Text jsonString(std::string_view text) {
    core::Text json;
    json.reserve(text.size() + 2);
    json += '"';
    while (!text.empty()) {
        // Most of a text is written as it stands: printable ASCII needs no decoding.
        const char front = text.front();
        // Bytes from 0x80 up fail this test whether char is signed (they are negative) or unsigned
        // (they are above 0x7F), so they reach the decoder.
        if (front >= 0x20 && front < 0x7F && front != '"' && front != '\\') {
            json += front;
            text.remove_prefix(1);
            continue;
        }
        const Utf8Character character = frontCharacter(text);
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
    return json += '"';
}

core::Text jsonStringOrNull(const std::optional<core::Text>& text) { return text ? jsonString(*text) : "null"; }

}  // namespace csrc::sweep
