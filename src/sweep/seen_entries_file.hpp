// SPDX-License-Identifier: MIT
#pragma once

// The record of seen entries as the text of its file: a JSON object
//   {"format":1,"regions":{"上海":{"firstRun":"…","entries":[
//       {"url":"…","title":"…","date":"YYYY-MM-DD","firstSeen":"…","lastSeen":"…"},…]},…},
//    "pending":{"notification":[{"region":"上海","url":"…","title":"…","date":"…","number":"…",
//       "since":"…"},…],"command":[…]}}
// where an entry without a link has "url":null (and in "regions" its
// "identity"); a file without "pending" has nothing pending.
// Reading it is strict: a text that is not exactly this shape is unreadable
// as a whole, so that a damaged file is set aside rather than half believed.

#include <variant>

#include "core/text.hpp"
#include "sweep/seen_entries.hpp"

namespace csrc::sweep {

inline constexpr int seenEntriesFormat = 1;

struct UnreadableSeenEntries {
    core::Text why;  // one line, in English
};

std::variant<SeenRecord, UnreadableSeenEntries> parseSeenRecord(const core::Text& text);

// Ends in a newline.
core::Text seenRecordText(const SeenRecord& record);

}  // namespace csrc::sweep
