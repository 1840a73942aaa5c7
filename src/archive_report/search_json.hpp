// SPDX-License-Identifier: MIT
#pragma once

// Search results as JSON lines: one object a line, the shape the sweep's
// entries have, with what the archive adds, and what was read of the
// decision in the shape the sweep's newEntries give it (decision_json.hpp):
//   {"date":"2026-12-17","region":"上海","number":"沪〔2026〕23号","title":"…",
//    "url":"https://…","manuscriptId":null,"firstSeen":"…","lastSeen":"…",
//    "parties":[{"name":"…","kind":"person","role":"…","measures":[…]}],
//    "fine":600000,"confiscation":null,"measures":[],"decisionDate":"2026-12-09",
//    "attachments":[]}
// A date or 文号 the list did not give, and an absent link or record id, are
// null; so is each of the decision's members when its decision was not read.
// Every string is written by the sweep's jsonString, which leaves no control
// character for a terminal.

#include <span>
#include <string_view>

#include "archive_report/archived_decision.hpp"
#include "core/text.hpp"

namespace csrc::archive_report {

// One object, no newline.
core::Text searchJsonLine(const FoundEntry& found);

// Every entry's line, each ending in a newline.
core::Text searchJsonLines(std::span<const FoundEntry> found);

}  // namespace csrc::archive_report
