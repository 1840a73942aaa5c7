// SPDX-License-Identifier: MIT
#pragma once

// How the texts a page gives are read and quoted: script errors told from
// answers, blanks trimmed or folded, long answers cut for a notice or a log
// line.

#include <cstddef>
#include <string_view>

#include "core/text.hpp"

namespace csrc::check {

// The longest part of an unexpected answer that a reason quotes, in characters.
inline constexpr std::size_t quotedAnswerCharacters = 40;

// Whether an answer is the text of a script error, as error.toString() gives
// it: a name ending in "Error" or "Exception", alone or before ':'.
bool isScriptErrorText(std::string_view text);

// Blanks and no-break spaces (U+00A0, which a cell's &nbsp; renders as) at
// either end left out.
std::string_view trimmed(std::string_view text);

// Trimmed, with inner line breaks and runs of blanks as one space: a title
// or a cell as one line.
core::Text foldedBlanks(std::string_view text);

// Line breaks and tabs as spaces, so that a page's text cannot break a
// notice's line or the log's; nothing else changes.
core::Text onOneLine(std::string_view text);

// At most the given number of characters, on one line; a longer text keeps
// one character fewer and ends in an ellipsis. A UTF-8 sequence is never cut.
core::Text quoted(std::string_view text, std::size_t maxCharacters = quotedAnswerCharacters);

}  // namespace csrc::check
