// SPDX-License-Identifier: MIT
#include "sweep/utf8_reading.hpp"

namespace csrc::sweep {

// Decodes one character from its lead byte, which gives the length, the first bits and the
// smallest code that length may hold.
Utf8Character frontCharacter(std::string_view text) {
    const Utf8Character invalid{std::nullopt, 1};
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2;
        code = lead & 0x1FU;
        smallest = 0x80;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
        code = lead & 0x0FU;
        smallest = 0x800;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4;
        code = lead & 0x07U;
        smallest = 0x10000;
    } else {
        return invalid;
    }
    if (text.size() < length) {
        return invalid;
    }
    // Each continuation byte adds six bits: E4 B8 8A goes from 4 to 0x138 to 0x4E0A.
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0U) != 0x80U) {
            return invalid;
        }
        code = (code << 6U) | (next & 0x3FU);
    }
    // The comparison with smallest refuses overlong forms: C0 80 decodes to 0, below the 0x80 that
    // two bytes must reach.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return invalid;
    }
    return {code, length};
}

}  // namespace csrc::sweep
