// SPDX-License-Identifier: MIT
#include "sweep/terminal_text.hpp"

#include <cstdint>

#include "sweep/utf8_reading.hpp"

namespace csrc::sweep {

namespace {

// Goes through a text once from front to back and builds a changed copy of it. terminalText
// decodes whole characters with frontCharacter, since the C1 controls and the separators take more
// than one byte in UTF-8, while escapedLineSeparators only compares raw bytes and copies the rest
// of its JSON unchanged. The two share no state, and an empty input gives an empty text.
constexpr std::string_view replacement = "\xEF\xBF\xBD";

bool drivesTheTerminal(char32_t point) {
    return point < 0x20 || point == 0x7F || (point >= 0x80 && point <= 0x9F) || point == 0x2028 || point == 0x2029;
}

}  // namespace

core::Text terminalText(std::string_view text) {
    core::Text shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const Utf8Character character = frontCharacter(text);
        if (!character.code) {
            // One replacement for a sequence begun and cut short, as a
            // reader that decodes UTF-8 shows it.
            shown += replacement;
            // frontCharacter reports length 1 for any invalid front, so the bytes to drop are
            // counted here from the lead byte. With E4 B8 before an 'A', three bytes were begun:
            // B8 is a continuation byte and goes too, 'A' is not and stays to be read next.
            std::size_t skipped = 1;
            const auto lead = static_cast<std::uint8_t>(text[0]);
            const std::size_t begun = lead >= 0xF0U ? 4 : lead >= 0xE0U ? 3 : lead >= 0xC0U ? 2 : 1;
            while (skipped < begun && skipped < text.size() &&
                   (static_cast<std::uint8_t>(text[skipped]) & 0xC0U) == 0x80U) {
                ++skipped;
            }
            text.remove_prefix(skipped);
            continue;
        }
        const char32_t point = *character.code;
        if (point == '\t' || point == '\n' || point == '\r') {
            shown += ' ';
        } else if (drivesTheTerminal(point)) {
            shown += replacement;
        } else {
            shown.append(text.substr(0, character.length));
        }
        text.remove_prefix(character.length);
    }
    return shown;
}

core::Text escapedLineSeparators(std::string_view json) {
    core::Text escaped;
    escaped.reserve(json.size());
    // The loop's own ++at takes the last byte of a match, hence 2 for three bytes and 1 for two.
    for (std::size_t at = 0; at < json.size(); ++at) {
        const std::string_view rest = json.substr(at);
        if (rest.starts_with("\xE2\x80\xA8")) {
            escaped += "\\u2028";
            at += 2;
        } else if (rest.starts_with("\xE2\x80\xA9")) {
            escaped += "\\u2029";
            at += 2;
        } else if (rest.starts_with("\xC2\x85")) {
            escaped += "\\u0085";
            at += 1;
        } else {
            escaped += json[at];
        }
    }
    return escaped;
}

}  // namespace csrc::sweep
