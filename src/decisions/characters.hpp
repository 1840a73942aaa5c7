// SPDX-License-Identifier: MIT
#pragma once

// The classes of characters every reader of a decision's text shares, and
// the folding that lets one rule read both widths: the full-width forms of
// ASCII (４１，４１２．７９, （）, ：) count as their ASCII forms.

namespace csrc::decisions {

// Full-width ASCII as ASCII; the other forms of the same mark as one: dashes
// and minus signs as '-', ○ and ◯ as 〇, the middle dots of names as '·',
// the small tortoise-shell brackets as 〔〕. Every other character is itself.
char32_t foldWidth(char32_t c);

// Spaces of every width, and the invisible characters that word processors
// leave between runs (zero-width space, soft hyphen, byte-order mark).
bool isSpace(char32_t c);
bool isLineBreak(char32_t c);
// Control characters other than line breaks and tabs.
bool isControl(char32_t c);

bool isHan(char32_t c);
constexpr bool isAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
constexpr bool isLatinLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

}  // namespace csrc::decisions
