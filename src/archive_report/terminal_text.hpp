// SPDX-License-Identifier: MIT
#pragma once

// A text from the site made safe to write to a terminal: nothing in it can
// move the cursor, clear the screen, ring the bell or reorder the line.

#include <string_view>

#include "core/text.hpp"

namespace csrc::archive_report {

// Tabs and line breaks (CR, LF, VT, FF, U+0085, U+2028, U+2029) become a
// space; every other control character (C0, DEL, C1), the bidirectional
// embeddings, overrides and isolates, and each byte that is not valid UTF-8
// become U+FFFD, so that they show rather than act.
core::Text terminalText(std::string_view text);

}  // namespace csrc::archive_report
