// SPDX-License-Identifier: MIT
#pragma once

// The record of seen entries that earlier versions kept in the user's state
// folder (seen-entries.json, the generation it replaced beside it as
// seen-entries.json.previous), read once into the archive and then renamed.
// A damaged file is renamed seen-entries.json.unreadable-<date>-<time> and
// the previous generation read instead; when none can be read, what came
// since the file was last written is news.

#include <optional>
#include <string_view>
#include <vector>

#include "core/text.hpp"
#include "sweep/seen_entries.hpp"

namespace csrc::state_folder {

inline constexpr std::string_view seenEntriesFileName = "seen-entries.json";
inline constexpr std::string_view previousSuffix = ".previous";

struct OldSeenEntries {
    enum class Kind { none, read, lost };
    Kind kind = Kind::none;
    sweep::SeenRecord record;  // read
    // lost: entries dated on or after this day (YYYY-MM-DD) are news.
    core::Text lostSince;
    std::vector<core::Text> messages;  // for standard error, one line each
    bool failed = false;               // the file was damaged: the run says so in its status
};

// What the folder's old record holds; Kind::none when it has none. `now` is
// the run's local time, which names a damaged file set aside.
OldSeenEntries readOldSeenEntries(const core::Text& folder, const core::Text& now);

// Renames the old record (and its previous generation) to
// seen-entries.json.imported-<date>-<time>, never over another file, so that
// it is read once; nothing when done or when there was none.
std::optional<core::Text> retireOldSeenEntries(const core::Text& folder, const core::Text& now);

}  // namespace csrc::state_folder
