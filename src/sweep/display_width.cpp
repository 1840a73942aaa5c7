// SPDX-License-Identifier: MIT
#include "sweep/display_width.hpp"

#include <cstdint>
#include <optional>

#include "core/character_columns.hpp"

namespace csrc::sweep {

namespace {

// Decodes one character at the front of text; nullopt (and one byte used)
// for a byte that does not start a valid sequence.
std::optional<char32_t> decode(std::string_view text, std::size_t& used) {
    // Reads text[0] without a check, so the text must not be empty; both callers loop while
    // something is left.
    const auto lead = static_cast<unsigned char>(text[0]);
    used = 1;
    if (lead < 0x80) {
        return lead;
    }
    std::size_t length = 0;
    char32_t code = 0;
    // The lead byte's high bits give the length, its low bits the first part of the code. For 罚,
    // bytes E7 BD 9A: 7, then 7 << 6 | 3D, then that << 6 | 1A, which is U+7F5A.
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2;
        code = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
        code = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4;
        code = lead & 0x07U;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0U) != 0x80U) {
            return std::nullopt;
        }
        code = (code << 6U) | (next & 0x3FU);
    }
    // Set only once the whole sequence has held: a cut-off or broken one uses up its lead byte
    // alone, and reading resumes at the next byte.
    used = length;
    return code;
}

}  // namespace

std::size_t displayWidth(std::string_view text) {
    std::size_t width = 0;
    while (!text.empty()) {
        std::size_t used = 0;
        const std::optional<char32_t> code = decode(text, used);
        width += code ? core::characterColumns(*code) : 1;
        text.remove_prefix(used);
    }
    return width;
}

core::Text shortenedToWidth(std::string_view text, std::size_t width) {
    // At width 0 not even the ellipsis fits, so a text that takes any column becomes empty.
    if (displayWidth(text) <= width || width == 0) {
        return displayWidth(text) <= width ? core::Text{text} : core::Text{};
    }
    constexpr std::string_view ellipsis = "…";  // one column
    core::Text shortened;
    std::size_t used = 0;
    while (!text.empty()) {
        std::size_t length = 0;
        const std::optional<char32_t> code = decode(text, length);
        const std::size_t columns = code ? core::characterColumns(*code) : 1;
        // The extra 1 keeps a column for the ellipsis. 某某某 (6 columns) in width 5 gives 某某…,
        // exactly 5; in width 4 a second 某 would need 2 + 2 + 1, so the result is 某…, one column
        // short.
        if (used + columns + 1 > width) {
            break;
        }
        shortened.append(text.substr(0, length));
        used += columns;
        text.remove_prefix(length);
    }
    return shortened + core::Text{ellipsis};
}

core::Text padToWidth(std::string_view text, std::size_t width) {
    core::Text padded{text};
    const std::size_t current = displayWidth(text);
    // Both are unsigned: without this test a wider text would make the difference wrap to a huge
    // count.
    if (current < width) {
        padded.append(width - current, ' ');
    }
    return padded;
}

}  // namespace csrc::sweep
