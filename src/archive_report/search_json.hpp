// SPDX-License-Identifier: MIT
#pragma once

// Search results as JSON lines: one object a line, the shape the sweep's
// entries have, with what the archive adds:
//   {"date":"2026-12-17","region":"上海","number":"沪〔2026〕23号","title":"…",
//    "url":"https://…","manuscriptId":null,"firstSeen":"…","lastSeen":"…"}
// A date or 文号 the list did not give, and an absent link or record id, are
// null.

#include <span>
#include <string_view>

#include "archive/records.hpp"
#include "core/text.hpp"

namespace csrc::archive_report {

// A JSON string, quotes included. Besides what JSON requires, DEL, the C1
// controls and U+2028/U+2029 are escaped too, so that no control character
// reaches a terminal that shows the line; a byte that is not valid UTF-8
// becomes \ufffd, so that the line stays valid JSON.
core::Text jsonString(std::string_view text);

// One object, no newline.
core::Text searchJsonLine(const archive::StoredEntry& entry);

// Every entry's line, each ending in a newline.
core::Text searchJsonLines(std::span<const archive::StoredEntry> entries);

}  // namespace csrc::archive_report
