// SPDX-License-Identifier: MIT
#include "sweep/keep_seen_entries.hpp"

#include <algorithm>

#include "sweep/sweep_texts.hpp"

namespace csrc::sweep {

namespace {

// Takes a run's checks through the store in one held visit: read what is known, work out the news,
// queue it for each channel, record, write the feed, and finally keep. Each step works on the
// record the earlier ones changed, so their order matters. The flags tell the caller how far it
// got: unread when nothing could be learned, unwritten when the news stands but was not kept. A
// second, shorter visit takes delivered entries off one channel's queue.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Pairs checks and news by index, so both must have the same length and order.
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
    // "2026-12-18T09:30:02+08:00" is read up to the seconds: digits are copied, the T at position
    // 10 turns into a hyphen, and the other separators are dropped.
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
    // An unusable store thus still yields one element a check, each with default values.
    kept.news.resize(checks.size());
    // Shared by the two failures that come before anything is known, the hold and the read; both
    // get the same message and leave deliveries empty.
    const auto cannotUse = [&kept](const StoreFailure& failure) {
        kept.messages.push_back(core::filledIn(core::translated(texts::seenEntriesNotLocked), {{"why", failure.why}}));
        kept.failed = true;
        kept.unread = true;
        return kept;
    };
    auto held = store.hold();
    if (auto* const failure = std::get_if<StoreFailure>(&held)) {
        return cannotUse(*failure);
    }
    auto read = store.known(checks, request.channels);
    if (auto* const failure = std::get_if<StoreFailure>(&read)) {
        return cannotUse(*failure);
    }
    // This and record below refer into read, which must therefore outlive them; the changes made
    // through record are what the store is given later.
    KnownEntries& known = std::get<KnownEntries>(read);
    kept.messages = std::move(known.messages);
    // The read can succeed and still report trouble. That marks the run as failed but does not
    // stop it.
    kept.failed = known.failed;
    SeenRecord& record = known.record;

    kept.news = rememberChecks(record.regions, checks, request.now, known.reportFrom);
    // Must follow rememberChecks, whose news it queues, and come before pendingOf, or this run's
    // entries would be missing from the deliveries.
    addPending(record, checks, kept.news, request.channels, request.now);
    for (const std::string_view channel : request.channels) {
        // Each requested channel gets an element, even when it has nothing to deliver.
        kept.deliveries[core::Text{channel}] = pendingOf(record, channel, checks);
    }
    std::optional<StoreFailure> unkept =
        store.record(RunRecord{request.now, checks, kept.news, record, request.channels});
    // Skipped when recording failed, as the store would not hold this run's entries. A feed that
    // cannot be read or written sets failed but leaves unkept alone, so the run is still kept.
    if (!unkept && request.feed) {
        // From the store as this run leaves it.
        auto newest = store.newestSeen(feedEntryLimit);
        const std::optional<StoreFailure> feedFailure =
            std::holds_alternative<StoreFailure>(newest)
                ? std::optional{std::get<StoreFailure>(newest)}
                : store.writeFeed(atomFeed(std::get<SeenEntries>(newest), *request.feed));
        if (feedFailure) {
            kept.messages.push_back(
                core::filledIn(core::translated(texts::feedNotWritten), {{"why", feedFailure->why}}));
            kept.failed = true;
        }
    }
    if (!unkept) {
        // The last step of the visit, reached only when recording succeeded; its own failure is
        // reported just like a failed recording.
        unkept = std::get<std::unique_ptr<SeenEntriesStore::Hold>>(held)->keep();
    }
    if (unkept) {
        kept.messages.push_back(core::filledIn(core::translated(texts::seenEntriesNotWritten), {{"why", unkept->why}}));
        kept.failed = true;
        // News and deliveries stay filled, so the caller can still deliver them although the next
        // run will find them again.
        kept.unwritten = true;
    } else if (const core::Text message = known.reportFrom.empty() ? firstRunMessage(checks, kept.news) : core::Text{};
               !message.empty()) {
        kept.messages.push_back(message);
    }
    return kept;
}

std::optional<core::Text> forgetDeliveredEntries(SeenEntriesStore& store, std::string_view channel,
                                                 std::span<const PendingEntry> delivered) {
    // Returns before taking the hold, so a channel that delivered nothing does not touch the
    // store.
    if (delivered.empty()) {
        return std::nullopt;
    }
    const auto unnoted = [](const StoreFailure& failure) {
        return core::filledIn(core::translated(texts::deliveredNotKept), {{"why", failure.why}});
    };
    auto held = store.hold();
    if (auto* const failure = std::get_if<StoreFailure>(&held)) {
        return unnoted(*failure);
    }
    std::optional<StoreFailure> failure = store.forgetDelivered(channel, delivered);
    // Forgetting counts only once it is kept; a failure of either step gives the same message.
    if (!failure) {
        failure = std::get<std::unique_ptr<SeenEntriesStore::Hold>>(held)->keep();
    }
    return failure ? std::optional{unnoted(*failure)} : std::nullopt;
}

}  // namespace csrc::sweep
