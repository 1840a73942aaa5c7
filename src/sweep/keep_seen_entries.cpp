// SPDX-License-Identifier: MIT
#include "sweep/keep_seen_entries.hpp"

#include <algorithm>

#include "sweep/seen_entries_file.hpp"
#include "sweep/sweep_texts.hpp"

namespace csrc::sweep {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Why the stored record cannot be used, or nothing when it can (or is absent).
std::optional<core::Text> readInto(SeenRecord& record, const StoredSeenEntries& stored) {
    switch (stored.kind) {
        case StoredSeenEntries::Kind::absent:
            return std::nullopt;
        case StoredSeenEntries::Kind::unreadable:
            return stored.text;
        case StoredSeenEntries::Kind::read:
            break;
    }
    auto parsed = parseSeenRecord(stored.text);
    if (auto* const unreadable = std::get_if<UnreadableSeenEntries>(&parsed)) {
        return unreadable->why;
    }
    record = std::move(std::get<SeenRecord>(parsed));
    return std::nullopt;
}

core::Text firstRunMessage(std::span<const RegionCheck> checks, const std::vector<RegionNews>& news) {
    core::Text regions;
    bool every = true;
    for (std::size_t at = 0; at < checks.size(); ++at) {
        if (news[at].firstRun) {
            regions += (regions.empty() ? core::Text{} : core::Text{texts::sweepRegionSeparator}) + checks[at].region;
        } else if (news[at].remembered) {
            every = false;
        }
    }
    if (regions.empty()) {
        return {};
    }
    // Named only when some regions had been seen before, as when --region
    // adds one to a record of others.
    return every ? core::Text{texts::firstRunNotice}
                 : core::Text{texts::firstRunNotice} + core::Text{texts::firstRunRegionsBefore} + regions +
                       core::Text{texts::firstRunRegionsAfter};
}

}  // namespace

core::Text asideStamp(const core::Text& now) {
    core::Text stamp;
    for (std::size_t at = 0; at < now.size() && at < 19; ++at) {
        if (isDigit(now[at])) {
            stamp += now[at];
        } else if (at == 10) {
            stamp += '-';
        }
    }
    return stamp;
}

KeptSeenEntries keepSeenEntries(SeenEntriesStore& store, std::span<const RegionCheck> checks,
                                const SeenEntriesRequest& request) {
    KeptSeenEntries kept;
    kept.news.resize(checks.size());
    auto held = store.hold();
    if (auto* const failure = std::get_if<StoreFailure>(&held)) {
        kept.messages.push_back(core::filledIn(core::translated(texts::seenEntriesNotLocked), {{"why", failure->why}}));
        kept.failed = true;
        kept.unread = true;
        return kept;
    }

    SeenRecord record;
    // A record made afresh from a damaged one: its news are the entries from
    // the day it was last written on, so that what came since is not absorbed.
    core::Text reportFrom;
    const StoredSeenEntries current = store.readSeenEntries();
    std::optional<core::Text> why = readInto(record, current);
    const bool currentGone = current.kind == StoredSeenEntries::Kind::absent;
    if (why) {
        // Never written over: the damaged file is kept for whoever wants to
        // look at it, under a name no run reads.
        auto aside = store.setSeenEntriesAside(asideStamp(request.now));
        if (auto* const failure = std::get_if<StoreFailure>(&aside)) {
            kept.messages.push_back(core::filledIn(core::translated(texts::seenEntriesNotSetAside),
                                                   {{"why", failure->why + " (" + *why + ")"}}));
            kept.failed = true;
            kept.unread = true;
            return kept;
        }
        kept.messages.push_back(core::filledIn(core::translated(texts::seenEntriesSetAside),
                                               {{"why", *why}, {"path", std::get<core::Text>(aside)}}));
    }
    if (why || currentGone) {
        const StoredSeenEntries previous = store.readPreviousGeneration();
        record = {};
        if (previous.kind == StoredSeenEntries::Kind::read && !readInto(record, previous)) {
            kept.messages.push_back(core::Text{core::translated(texts::seenEntriesRecovered)});
            kept.failed = true;
        } else if (why) {
            record = {};
            reportFrom = current.writtenOn.empty() ? request.now.substr(0, 10) : current.writtenOn;
            kept.messages.push_back(
                core::filledIn(core::translated(texts::seenEntriesReportedSince), {{"date", reportFrom}}));
            kept.failed = true;
        }
    }

    kept.news = rememberChecks(record.regions, checks, request.now, reportFrom);
    addPending(record, checks, kept.news, request.channels, request.now);
    for (const std::string_view channel : request.channels) {
        kept.deliveries[core::Text{channel}] = pendingOf(record, channel, checks);
    }
    if (const std::optional<StoreFailure> failure = store.writeSeenEntries(seenRecordText(record))) {
        kept.messages.push_back(
            core::filledIn(core::translated(texts::seenEntriesNotWritten), {{"why", failure->why}}));
        kept.failed = true;
        kept.unwritten = true;
    } else if (const core::Text message = reportFrom.empty() ? firstRunMessage(checks, kept.news) : core::Text{};
               !message.empty()) {
        kept.messages.push_back(message);
    }
    if (request.feed) {
        if (const std::optional<StoreFailure> failure = store.writeFeed(atomFeed(record.regions, *request.feed))) {
            kept.messages.push_back(core::filledIn(core::translated(texts::feedNotWritten), {{"why", failure->why}}));
            kept.failed = true;
        }
    }
    return kept;
}

std::optional<core::Text> forgetDeliveredEntries(SeenEntriesStore& store, std::string_view channel,
                                                 std::span<const PendingEntry> delivered) {
    if (delivered.empty()) {
        return std::nullopt;
    }
    auto held = store.hold();
    if (auto* const failure = std::get_if<StoreFailure>(&held)) {
        return core::filledIn(core::translated(texts::deliveredNotKept), {{"why", failure->why}});
    }
    SeenRecord record;
    const StoredSeenEntries stored = store.readSeenEntries();
    if (const std::optional<core::Text> why = readInto(record, stored)) {
        return core::filledIn(core::translated(texts::deliveredNotKept), {{"why", *why}});
    }
    forgetDelivered(record, channel, delivered);
    if (const std::optional<StoreFailure> failure = store.writeSeenEntries(seenRecordText(record))) {
        return core::filledIn(core::translated(texts::deliveredNotKept), {{"why", failure->why}});
    }
    return std::nullopt;
}

}  // namespace csrc::sweep
