// SPDX-License-Identifier: MIT
#pragma once

// Where the sweep keeps what it remembers between runs: the entries each
// region's list has shown, when each region was first checked, and the
// entries each channel has still to take; and where its Atom feed goes. The
// sweep owns this interface; the archive implements it. A run takes the
// store, reads what it knows of the regions it checked, records what it read
// and keeps it, all or nothing.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "core/text.hpp"
#include "sweep/region_check.hpp"
#include "sweep/seen_entries.hpp"

namespace csrc::sweep {

// Why something could not be done, in English, one line.
struct StoreFailure {
    core::Text why;
};

// What the store knows of the regions a run checked.
struct KnownEntries {
    // For each region checked: when it was first checked (empty: never),
    // whether any list of it was read before, and of its entries those read
    // now; and by channel the entries still to be delivered.
    SeenRecord record;
    // What the store held before was lost (a damaged store was set aside):
    // entries dated on or after this day (YYYY-MM-DD) are news. Empty when
    // nothing was lost.
    core::Text reportFrom;
    std::vector<core::Text> messages;  // what became of the store, for standard error
    bool failed = false;               // the store was not as the last run left it
};

// What a run adds to the store: its time, its checks with what each told,
// and the record as the run left it (its pending entries included).
struct RunRecord {
    const core::Text& now;
    std::span<const RegionCheck> checks;
    std::span<const RegionNews> news;
    const SeenRecord& record;
    std::span<const std::string_view> channels;
};

class SeenEntriesStore {
public:
    virtual ~SeenEntriesStore() = default;

    // While it lives, no other run writes the store. What was recorded under
    // it is kept when keep() succeeds, and dropped otherwise.
    class Hold {
    public:
        virtual ~Hold() = default;
        virtual std::optional<StoreFailure> keep() = 0;
    };
    // Waits, within a bound, for another run to let go.
    virtual std::variant<std::unique_ptr<Hold>, StoreFailure> hold() = 0;

    // Under the hold: what the store knows of these regions, and the
    // pending entries of these channels.
    virtual std::variant<KnownEntries, StoreFailure> known(std::span<const RegionCheck> checks,
                                                           std::span<const std::string_view> channels) = 0;
    // Under the hold: the entries the checks read, when each region was
    // first checked, and what became pending.
    virtual std::optional<StoreFailure> record(const RunRecord& run) = 0;
    // Under the hold: the channel took these entries; it is never given them again.
    virtual std::optional<StoreFailure> forgetDelivered(std::string_view channel,
                                                        std::span<const PendingEntry> delivered) = 0;

    // The entries of every region first seen most recently, at most `limit`,
    // for the feed.
    virtual std::variant<SeenEntries, StoreFailure> newestSeen(std::size_t limit) = 0;
    virtual std::optional<StoreFailure> writeFeed(const core::Text& text) = 0;
};

}  // namespace csrc::sweep
