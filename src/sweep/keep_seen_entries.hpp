// SPDX-License-Identifier: MIT
#pragma once

// One run's visit to the seen entries: under the store's hold, read
// it (setting an unreadable one aside), record what the checks read, write it
// back whole, and write the feed from it. Holding the store from the read to
// the last write is what keeps two runs at once from losing each other's
// entries.

#include <optional>
#include <span>
#include <vector>

#include "core/text.hpp"
#include "sweep/atom_feed.hpp"
#include "sweep/region_check.hpp"
#include "sweep/seen_entries.hpp"
#include "sweep/seen_entries_store.hpp"

namespace csrc::sweep {

struct SeenEntriesRequest {
    core::Text now;                  // the run's local time, ISO 8601 with its offset
    std::optional<FeedSource> feed;  // with --atom
};

struct KeptSeenEntries {
    std::vector<RegionNews> news;      // one a check; nothing new when the seen entries could not be read
    std::vector<core::Text> messages;  // for standard error, one line each, in order
    bool failed = false;               // the seen entries or the feed could not be kept
};

KeptSeenEntries keepSeenEntries(SeenEntriesStore& store, std::span<const RegionCheck> checks,
                                const SeenEntriesRequest& request);

// The part of a set-aside file's name that dates it: "20261218-093002" for
// "2026-12-18T09:30:02+08:00".
core::Text asideStamp(const core::Text& now);

}  // namespace csrc::sweep
