// SPDX-License-Identifier: MIT
#include "sweep/keep_memory.hpp"

#include <algorithm>

#include "core/translation.hpp"
#include "core/user_texts.hpp"
#include "sweep/memory_file.hpp"

namespace csrc::sweep {

namespace {

// Merges a run's checks into the stored memory of seen entries and tells what is new. The store is
// held first, then the memory is read, updated by rememberChecks and written back, and the feed is
// made from the same updated memory. Memory that cannot be used is moved aside before anything is
// written, and the run goes on from an empty one. Failures are returned as messages and a flag
// beside the news.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Why the stored memory cannot be used, or nothing when it can (or is absent).
std::optional<core::Text> readInto(SeenEntries& memory, const StoredMemory& stored) {
    switch (stored.kind) {
        case StoredMemory::Kind::absent:
            return std::nullopt;
        case StoredMemory::Kind::unreadable:
            return stored.text;
        case StoredMemory::Kind::read:
            break;
    }
    auto parsed = parseMemory(stored.text);
    if (auto* const unreadable = std::get_if<UnreadableMemory>(&parsed)) {
        return unreadable->why;
    }
    // Assigned only after a full parse: on the other paths the caller's memory stays as it was,
    // empty, which is also how an absent file is treated.
    memory = std::move(std::get<SeenEntries>(parsed));
    return std::nullopt;
}

// Relies on news having one element a check, in the same order. The result is empty when no region
// is on its first run.
core::Text firstRunMessage(std::span<const RegionCheck> checks, const std::vector<RegionNews>& news) {
    core::Text regions;
    bool every = true;
    for (std::size_t at = 0; at < checks.size(); ++at) {
        if (news[at].firstRun) {
            regions +=
                (regions.empty() ? core::Text{} : core::Text{core::texts::sweepRegionSeparator}) + checks[at].region;
        } else if (news[at].remembered) {
            // A region that is neither on its first run nor remembered does not count here, so it
            // alone does not cause the others to be named.
            every = false;
        }
    }
    if (regions.empty()) {
        return {};
    }
    // Named only when some regions had been seen before, as when --region
    // adds one to a memory of others.
    return every ? core::Text{core::texts::firstRunNotice}
                 : core::Text{core::texts::firstRunNotice} + core::Text{core::texts::firstRunRegionsBefore} + regions +
                       core::Text{core::texts::firstRunRegionsAfter};
}

}  // namespace

core::Text asideStamp(const core::Text& now) {
    core::Text stamp;
    // The first 19 characters are the date and time; stopping there keeps the offset's digits out.
    // Position 10 is the T between them, which becomes the hyphen.
    for (std::size_t at = 0; at < now.size() && at < 19; ++at) {
        if (isDigit(now[at])) {
            stamp += now[at];
        } else if (at == 10) {
            stamp += '-';
        }
    }
    return stamp;
}

KeptMemory keepMemory(StateStore& store, std::span<const RegionCheck> checks, const MemoryRequest& request) {
    KeptMemory kept;
    // Gives the early returns below one default element a check, so that callers can still index
    // news by check.
    kept.news.resize(checks.size());
    // Stays alive until the function returns, so the hold spans the read and both writes; letting
    // it go earlier would let another run write between them.
    auto held = store.hold();
    if (auto* const failure = std::get_if<StoreFailure>(&held)) {
        kept.messages.push_back(
            core::filledIn(core::translated(core::texts::memoryNotLocked), {{"why", failure->why}}));
        kept.failed = true;
        return kept;
    }

    SeenEntries memory;
    if (const std::optional<core::Text> why = readInto(memory, store.readMemory())) {
        // Never written over: the damaged file is kept for whoever wants to
        // look at it, under a name no run reads.
        auto aside = store.setMemoryAside(asideStamp(request.now));
        // Going on would write over the damaged file, so the run stops here with no news. The
        // message carries both reasons: why it could not be moved and, in brackets, why it could
        // not be used.
        if (auto* const failure = std::get_if<StoreFailure>(&aside)) {
            kept.messages.push_back(core::filledIn(core::translated(core::texts::memoryNotSetAside),
                                                   {{"why", failure->why + " (" + *why + ")"}}));
            kept.failed = true;
            return kept;
        }
        kept.messages.push_back(core::filledIn(core::translated(core::texts::memorySetAside),
                                               {{"why", *why}, {"path", std::get<core::Text>(aside)}}));
    }

    kept.news = rememberChecks(memory, checks, request.now);
    // A failed write does not take back the news: it is still returned, with failed set. The
    // first-run notice is given only when the memory was really written.
    if (const std::optional<StoreFailure> failure = store.writeMemory(memoryText(memory))) {
        kept.messages.push_back(
            core::filledIn(core::translated(core::texts::memoryNotWritten), {{"why", failure->why}}));
        kept.failed = true;
    } else if (const core::Text message = firstRunMessage(checks, kept.news); !message.empty()) {
        kept.messages.push_back(message);
    }
    // Tried even after a failed memory write, since it is made from the memory held here and not
    // from the file.
    if (request.feed) {
        if (const std::optional<StoreFailure> failure = store.writeFeed(atomFeed(memory, *request.feed))) {
            kept.messages.push_back(
                core::filledIn(core::translated(core::texts::feedNotWritten), {{"why", failure->why}}));
            kept.failed = true;
        }
    }
    return kept;
}

}  // namespace csrc::sweep
