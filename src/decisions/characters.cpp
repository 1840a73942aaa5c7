// SPDX-License-Identifier: MIT
#include "decisions/characters.hpp"

namespace csrc::decisions {

// Folds variant characters to one form and sorts characters into classes by fixed code point
// ranges, each function looking at its argument alone. Full-width １, 0xFF11, less 0xFEE0 is 0x31,
// the ASCII digit.
char32_t foldWidth(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFEE0;
    switch (c) {
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2014:
        case 0x2015:
        case 0x2212:
        case 0xFE63:
            return U'-';
        case 0x25CB:
        case 0x25EF:
            return U'〇';
        case 0x2022:
        case 0x2027:
        case 0x30FB:
        case 0xFF65:
            return U'·';
        case 0xFE5D:
            return U'〔';
        case 0xFE5E:
            return U'〕';
        default:
            return c;
    }
}

// Line breaks are not spaces here; 0x2028 and 0x2029 lie outside the 0x2000 to 0x200D range.
bool isSpace(char32_t c) {
    return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0xAD || c == 0x1680 || (c >= 0x2000 && c <= 0x200D) ||
           c == 0x202F || c == 0x205F || c == 0x2060 || c == 0x3000 || c == 0xFEFF;
}

bool isLineBreak(char32_t c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Leaving out tab and 0x85 keeps this class apart from isSpace and isLineBreak.
bool isControl(char32_t c) {
    return (c < 0x20 && c != 0x09 && !isLineBreak(c)) || (c >= 0x7F && c <= 0x9F && c != 0x85);
}

// 〇 is named separately because its code point, 0x3007, lies outside these ranges.
bool isHan(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3134F) || c == U'〇';
}

}  // namespace csrc::decisions
