// SPDX-License-Identifier: MIT
#pragma once

// A run's visits to its store of seen entries. The first, after the checks:
// under the store's hold, read what it knows of the regions checked, record
// what the checks read, add the new entries to every channel's pending ones,
// write the feed, and keep it all at once. Then one visit a channel that took
// its entries: they are forgotten for it. An entry is so delivered at least
// once: until a channel has taken it, every run delivers it again. Holding the
// store from a visit's read to its keeping keeps two runs at once from losing
// each other's entries.

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string_view>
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
    // The channels this run delivers new entries through.
    std::vector<std::string_view> channels{};
};

struct KeptSeenEntries {
    std::vector<RegionNews> news;  // one a check; nothing new when the record could not be read
    // By channel, what to deliver now: this run's new entries and those still
    // pending from earlier runs, of the regions checked.
    std::map<core::Text, std::vector<PendingEntry>, std::less<>> deliveries;
    std::vector<core::Text> messages;  // for standard error, one line each, in order
    bool failed = false;               // the record or the feed could not be kept as it was
    bool unread = false;               // the store could not be used at all: nothing is known to be new
    bool unwritten = false;            // the store could not keep this run: its news comes again
};

KeptSeenEntries keepSeenEntries(SeenEntriesStore& store, std::span<const RegionCheck> checks,
                                const SeenEntriesRequest& request);

// After a channel has taken its entries: forgets them for it. Nothing when
// done; else what went wrong (they are then delivered again by the next run).
std::optional<core::Text> forgetDeliveredEntries(SeenEntriesStore& store, std::string_view channel,
                                                 std::span<const PendingEntry> delivered);

// The part of a set-aside file's name that dates it: "20261218-093002" for
// "2026-12-18T09:30:02+08:00".
core::Text asideStamp(const core::Text& now);

}  // namespace csrc::sweep
