// SPDX-License-Identifier: MIT
#include "sweep/terminal_text.hpp"

#include <cstdint>

namespace csrc::sweep {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// The length of the UTF-8 sequence at the start of text and its code point;
// length 0 when it is not one.
std::size_t sequenceAt(std::string_view text, char32_t& point) {
    const auto byte = [&text](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    }
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2;
        point = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
        point = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4;
        point = lead & 0x07U;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t at = 1; at < length; ++at) {
        if ((byte(at) & 0xC0U) != 0x80U) {
            return 0;
        }
        point = (point << 6) | (byte(at) & 0x3FU);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool drivesTheTerminal(char32_t point) {
    return point < 0x20 || point == 0x7F || (point >= 0x80 && point <= 0x9F) || point == 0x2028 || point == 0x2029;
}

}  // namespace

core::Text terminalText(std::string_view text) {
    core::Text shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        char32_t point = 0;
        const std::size_t length = sequenceAt(text, point);
        if (length == 0) {
            // One replacement for a sequence begun and cut short, as a
            // reader that decodes UTF-8 shows it.
            shown += replacement;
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
        if (point == '\t' || point == '\n' || point == '\r') {
            shown += ' ';
        } else if (drivesTheTerminal(point)) {
            shown += replacement;
        } else {
            shown.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return shown;
}

core::Text escapedLineSeparators(std::string_view json) {
    core::Text escaped;
    escaped.reserve(json.size());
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
