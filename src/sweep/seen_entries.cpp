// SPDX-License-Identifier: MIT
#include "sweep/seen_entries.hpp"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "core/calendar_day.hpp"

namespace csrc::sweep {

namespace {

// Tells new list entries from known ones by reducing each to an identity text and comparing those.
// rememberChecks merges what was read into the regions and returns the news, one element for each
// check in the same order; addPending relies on that order to queue the news for each channel.
// pendingOf then picks what a channel is due, and forgetDelivered removes what it took. All of
// this changes only the record in memory. Letter case is folded for ASCII alone, whatever the
// locale.
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

core::Text entryIdentity(std::string_view url) {
    // The fragment goes first, so that a colon or slash inside it cannot be taken for part of the
    // scheme or host.
    if (const std::size_t fragment = url.find('#'); fragment != url.npos) {
        url = url.substr(0, fragment);
    }
    core::Text identity;
    // A colon counts as the end of a scheme only before "//". Schemes other than the two web ones
    // stay in the identity, and such links are kept as written, host included.
    if (const std::size_t colon = url.find(':'); colon != url.npos && url.substr(colon + 1).starts_with("//")) {
        core::Text scheme{url.substr(0, colon)};
        std::transform(scheme.begin(), scheme.end(), scheme.begin(), lowered);
        if (scheme == "http" || scheme == "https") {
            url = url.substr(colon + 1);
        }
    }
    if (url.starts_with("//")) {
        // The search starts behind the two slashes; without a path it finds nothing and the host
        // runs to the end. "//Host/Path" becomes "//host/Path": the path keeps its case.
        const std::size_t hostEnd = std::min(url.find('/', 2), url.size());
        identity = "//";
        std::transform(url.begin() + 2, url.begin() + static_cast<std::ptrdiff_t>(hostEnd),
                       std::back_inserter(identity), lowered);
        url = url.substr(hostEnd);
    }
    return identity.append(url);
}

core::Text entryIdentity(const check::ListEntry& entry) {
    if (entry.url) {
        return entryIdentity(*entry.url);
    }
    // A unit separator cannot stand in a title, a date or a 文号 read from a page.
    return "entry:" + entry.title + "\x1f" + entry.date + "\x1f" + entry.number;
}

core::Text entryIdentity(const SeenEntry& entry) {
    // The identity of an entry without a link is stored, since SeenEntry has no number field to
    // rebuild it from.
    return entry.url ? entryIdentity(*entry.url) : entry.linklessIdentity;
}

std::optional<long> daysBetween(std::string_view earlier, std::string_view later) {
    const std::optional<std::chrono::sys_days> from = core::calendarDayAtStart(earlier);
    const std::optional<std::chrono::sys_days> to = core::calendarDayAtStart(later);
    if (!from || !to) {
        return std::nullopt;
    }
    // Counts calendar days, not spans of 24 hours: late on the 1st to early on the 3rd gives 2.
    // The result is negative when the dates are the other way round.
    return static_cast<long>((*to - *from).count());
}

std::vector<RegionNews> rememberChecks(SeenEntries& seen, std::span<const RegionCheck> checks, const core::Text& now,
                                       const core::Text& reportFrom) {
    const core::Text firstDay = reportFrom.empty() ? now.substr(0, 10) : reportFrom;
    std::vector<RegionNews> told;
    for (const RegionCheck& check : checks) {
        RegionNews news;
        const std::vector<check::ListEntry>& read = check.outcome.entries;
        SeenRegion& region = seen[check.region];
        // A region is recorded from its first check on, read or not, so that
        // the baseline it takes when it is first read reports everything
        // published since that check.
        if (region.firstRun.empty()) {
            region.firstRun = now;
        }
        // An empty list is treated like an unreadable one: it neither takes the baseline nor
        // prunes anything.
        if (check.outcome.result == check::CheckResult::unreadable || read.empty()) {
            told.push_back(std::move(news));
            continue;
        }
        news.remembered = true;
        // Must be worked out before everRead is set on the next line, or no region would ever
        // count as read for the first time.
        news.firstRun = !region.everRead && region.entries.empty();
        region.everRead = true;
        // ISO dates sort as text, so the smaller is the earlier day. A region first checked on the
        // 3rd but first read on the 5th reports, by default, entries dated from the 3rd on.
        const core::Text baselineFrom = std::min(firstDay, region.firstRun.substr(0, 10));

        // Holds positions in region.entries, which stay valid because new entries are gathered
        // apart and inserted only after the loop.
        std::unordered_map<core::Text, std::size_t> known;
        for (std::size_t at = 0; at < region.entries.size(); ++at) {
            known.emplace(entryIdentity(region.entries[at]), at);
        }
        std::unordered_set<core::Text> readNow;
        std::vector<SeenEntry> added;
        for (const check::ListEntry& entry : read) {
            core::Text identity = entryIdentity(entry);
            // One entry listed twice is one entry.
            if (!readNow.insert(identity).second) {
                continue;
            }
            if (const auto found = known.find(identity); found != known.end()) {
                SeenEntry& stored = region.entries[found->second];
                // Takes over the current title and date but leaves firstSeen; the fresh lastSeen
                // restarts the retention time.
                stored.title = entry.title;
                stored.date = entry.date;
                stored.lastSeen = now;
                continue;
            }
            // Recorded whether or not it is reported below, so a baseline entry does not turn up
            // as news in the next run.
            added.push_back(SeenEntry{entry.url, entry.title, entry.date, now, now,
                                      entry.url ? core::Text{} : std::move(identity)});
            // A first run's baseline absorbs what came before its report
            // day, never what the region published on it.
            if (!news.firstRun || (!entry.date.empty() && entry.date >= baselineFrom)) {
                news.newEntries.push_back(entry);
            }
        }
        region.entries.insert(region.entries.begin(), std::make_move_iterator(added.begin()),
                              std::make_move_iterator(added.end()));
        // Only a region read now is pruned: one that cannot be read keeps all
        // it knew, however long that lasts.
        std::erase_if(region.entries, [&now](const SeenEntry& stored) {
            const std::optional<long> days = daysBetween(stored.lastSeen, now);
            return days && *days > retentionDays;
        });
        told.push_back(std::move(news));
    }
    return told;
}

namespace {

// The region is compared too: one link listed by two regions is pending once for each.
bool samePending(const PendingEntry& a, const PendingEntry& b) {
    return a.region == b.region && entryIdentity(a.entry) == entryIdentity(b.entry);
}

}  // namespace

void addPending(SeenRecord& record, std::span<const RegionCheck> checks, std::span<const RegionNews> news,
                std::span<const std::string_view> channels, const core::Text& now) {
    for (const std::string_view channel : channels) {
        std::vector<PendingEntry>& pending = record.pending[core::Text{channel}];
        std::vector<PendingEntry> added;
        for (std::size_t at = 0; at < checks.size() && at < news.size(); ++at) {
            for (const check::ListEntry& entry : news[at].newEntries) {
                PendingEntry found{checks[at].region, entry, now};
                // Checks only what was queued before this call; rememberChecks already gives each
                // entry once. An entry still pending keeps its older since.
                if (std::none_of(pending.begin(), pending.end(),
                                 [&found](const PendingEntry& known) { return samePending(known, found); })) {
                    added.push_back(std::move(found));
                }
            }
        }
        // The newest first, as a list shows them.
        pending.insert(pending.begin(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
        // The lookup above creates the channel's list, so one that gained nothing is taken out
        // again.
        if (pending.empty()) {
            record.pending.erase(core::Text{channel});
        }
    }
}

std::vector<PendingEntry> pendingOf(const SeenRecord& record, std::string_view channel,
                                    std::span<const RegionCheck> checks) {
    const auto found = record.pending.find(channel);
    if (found == record.pending.end()) {
        return {};
    }
    std::vector<PendingEntry> due;
    for (const PendingEntry& pending : found->second) {
        // Entries of regions outside this run are left out but stay in the record until a run
        // checks their region.
        if (std::any_of(checks.begin(), checks.end(),
                        [&pending](const RegionCheck& check) { return check.region == pending.region; })) {
            due.push_back(pending);
        }
    }
    return due;
}

void forgetDelivered(SeenRecord& record, std::string_view channel, std::span<const PendingEntry> delivered) {
    const auto found = record.pending.find(channel);
    if (found == record.pending.end()) {
        return;
    }
    // Matches by region and identity, so a linked entry is removed even if its title or date
    // differs between the two copies.
    std::erase_if(found->second, [&delivered](const PendingEntry& pending) {
        return std::any_of(delivered.begin(), delivered.end(),
                           [&pending](const PendingEntry& taken) { return samePending(pending, taken); });
    });
    if (found->second.empty()) {
        record.pending.erase(found);
    }
}

}  // namespace csrc::sweep
