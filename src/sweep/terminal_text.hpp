// SPDX-License-Identifier: MIT
#pragma once

// A page's text as the run shows it. On a terminal, control characters in a
// title (ESC, BEL, DEL, the C1 controls) would drive the terminal, and line
// separators would break the table's lines; in JSON, U+2028, U+2029 and
// U+0085 end a line for some readers although JSON allows them raw.

#include <string_view>

#include "core/text.hpp"

namespace csrc::sweep {

// Tabs and line breaks as spaces; every other control character, line or
// paragraph separator and byte that is not UTF-8 as U+FFFD.
core::Text terminalText(std::string_view text);

// JSON text with U+2028, U+2029 and U+0085 written as \u escapes.
core::Text escapedLineSeparators(std::string_view json);

}  // namespace csrc::sweep
