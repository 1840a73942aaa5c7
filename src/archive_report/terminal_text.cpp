// SPDX-License-Identifier: MIT
#include "archive_report/terminal_text.hpp"

#include "sweep/utf8_reading.hpp"

namespace csrc::archive_report {

namespace {

// Rewrites a text one UTF-8 character at a time, replacing what a terminal would act on.
// terminalText asks breaksLine before acts, because tabs and most line breaks are control
// characters too and would otherwise become the replacement mark instead of a space.
constexpr std::string_view replacement = "\uFFFD";

bool breaksLine(char32_t code) {
    return code == '\t' || code == '\n' || code == '\r' || code == 0x0B || code == 0x0C || code == 0x85 ||
           code == 0x2028 || code == 0x2029;
}

// ESC is 0x1B and so a control: an ESC followed by "[2J" comes out as the mark and then a plain
// "[2J".
bool acts(char32_t code) {
    const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
    // These reorder what follows them on the line.
    const bool reorders = (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
    return control || reorders;
}

}  // namespace

core::Text terminalText(std::string_view text) {
    core::Text safe;
    // A first guess only, since a replaced single byte grows to three.
    safe.reserve(text.size());
    while (!text.empty()) {
        const sweep::Utf8Character character = sweep::frontCharacter(text);
        if (character.code && breaksLine(*character.code)) {
            safe += ' ';
        } else if (!character.code || acts(*character.code)) {
            safe += replacement;
        } else {
            safe += text.substr(0, character.length);
        }
        text.remove_prefix(character.length);
    }
    return safe;
}

}  // namespace csrc::archive_report
