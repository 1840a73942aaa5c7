// SPDX-License-Identifier: MIT
#pragma once

// The sweep's record of the list entries it has read, region by region, and
// what one run adds to it: the entries it had not seen before. An entry is
// known by its link alone, so a seen entry stays seen when it moves down the
// list or its date or title changes; an entry without a link by what the
// list shows of it.

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "check/list_entry.hpp"
#include "core/text.hpp"
#include "sweep/region_check.hpp"

namespace csrc::sweep {

// An entry not on its region's list for this long is forgotten, so that the
// record stays bounded.
inline constexpr int retentionDays = 400;

struct SeenEntry {
    std::optional<core::Text> url;  // none for an entry without a link
    core::Text title;               // as last read
    core::Text date;                // YYYY-MM-DD, as last read
    core::Text firstSeen;           // local time, ISO 8601 with its offset
    core::Text lastSeen;            // the last run that read it on the list
    // What an entry without a link is known by (entryIdentity); empty for
    // one with a link, which is known by its link.
    core::Text linklessIdentity{};
    bool operator==(const SeenEntry&) const = default;
};

struct SeenRegion {
    core::Text firstRun;             // when the region was first checked, read or not
    std::vector<SeenEntry> entries;  // the most recently first seen first
    // A list of it has been read, so its first read took the baseline, even
    // when none of its entries is given here: a store may give only those a
    // run asks about. A region with entries has been read in any case.
    bool everRead = false;
    bool operator==(const SeenRegion&) const = default;
};

// By region name, as the drop-down names it.
using SeenEntries = std::map<core::Text, SeenRegion>;

// The channels a new entry is delivered through. Each keeps the entries it
// has not taken yet; every run delivers them again until it does.
inline constexpr std::string_view notificationChannel = "notification";
inline constexpr std::string_view commandChannel = "command";

// A new entry that a channel has not taken yet.
struct PendingEntry {
    core::Text region;
    check::ListEntry entry;
    core::Text since;  // the run that first found it new, local time, ISO 8601 with its offset
    bool operator==(const PendingEntry&) const = default;
};

// Everything a run keeps for the next: the seen entries of each region, and
// by channel the entries still to be delivered through it.
struct SeenRecord {
    SeenEntries regions;
    std::map<core::Text, std::vector<PendingEntry>, std::less<>> pending;
    bool operator==(const SeenRecord&) const = default;
};

// What a run tells of one region.
struct RegionNews {
    bool remembered = false;  // the check read entries, and the record took them
    bool firstRun = false;    // recorded for the first time: only entries from its report day on are new
    std::vector<check::ListEntry> newEntries;  // in the list's order
};

// The identity of a link: the same for http: and https:, for the host in any
// case, and with or without a fragment.
core::Text entryIdentity(std::string_view url);

// What an entry is known by: its link's identity; an entry without a link,
// by its title, date and 文号 (within its region).
core::Text entryIdentity(const check::ListEntry& entry);
core::Text entryIdentity(const SeenEntry& entry);

// Records what each check read and tells, check by check, what was new. A
// check that could not be read, or read no entry, leaves its region's record
// as it was. `now` is the run's local time, ISO 8601 with its offset. A region
// recorded for the first time tells as new its entries dated on or after
// `reportFrom` (YYYY-MM-DD; empty: now's day), so that its baseline never
// hides what it published that day.
std::vector<RegionNews> rememberChecks(SeenEntries& seen, std::span<const RegionCheck> checks, const core::Text& now,
                                       const core::Text& reportFrom = {});

// Adds each check's new entries to the pending entries of every channel
// given, each entry once a channel.
void addPending(SeenRecord& record, std::span<const RegionCheck> checks, std::span<const RegionNews> news,
                std::span<const std::string_view> channels, const core::Text& now);

// The entries a channel has still to take, of the regions checked now: the
// latest run's first, each run's in its list's order.
std::vector<PendingEntry> pendingOf(const SeenRecord& record, std::string_view channel,
                                    std::span<const RegionCheck> checks);

// Forgets for a channel the entries it has taken.
void forgetDelivered(SeenRecord& record, std::string_view channel, std::span<const PendingEntry> delivered);

// Days from the date at the start of `earlier` to the date at the start of
// `later` (both begin YYYY-MM-DD); nothing when either does not.
std::optional<long> daysBetween(std::string_view earlier, std::string_view later);

}  // namespace csrc::sweep
