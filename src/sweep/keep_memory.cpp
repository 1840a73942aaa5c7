// SPDX-License-Identifier: MIT
#include "sweep/keep_memory.hpp"

#include <algorithm>

#include "core/user_texts.hpp"
#include "sweep/memory_file.hpp"

namespace csrc::sweep {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Why the stored memory cannot be used, or nothing when it can (or is absent).
std::optional<Text> readInto(SeenEntries& memory, const StoredMemory& stored) {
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
    memory = std::move(std::get<SeenEntries>(parsed));
    return std::nullopt;
}

Text firstRunMessage(std::span<const RegionCheck> checks, const std::vector<RegionNews>& news) {
    Text regions;
    bool every = true;
    for (std::size_t at = 0; at < checks.size(); ++at) {
        if (news[at].firstRun) {
            regions += (regions.empty() ? Text{} : Text{texts::sweepRegionSeparator}) + checks[at].region;
        } else if (news[at].remembered) {
            every = false;
        }
    }
    if (regions.empty()) {
        return {};
    }
    // Named only when some regions had been seen before, as when --region
    // adds one to a memory of others.
    return every ? Text{texts::firstRunNotice}
                 : Text{texts::firstRunNotice} + Text{texts::firstRunRegionsBefore} + regions +
                       Text{texts::firstRunRegionsAfter};
}

}  // namespace

Text asideStamp(const Text& now) {
    Text stamp;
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
    kept.news.resize(checks.size());
    auto held = store.hold();
    if (auto* const failure = std::get_if<StoreFailure>(&held)) {
        kept.messages.push_back(Text{texts::memoryNotLocked} + failure->why);
        kept.failed = true;
        return kept;
    }

    SeenEntries memory;
    if (const std::optional<Text> why = readInto(memory, store.readMemory())) {
        // Never written over: the damaged file is kept for whoever wants to
        // look at it, under a name no run reads.
        auto aside = store.setMemoryAside(asideStamp(request.now));
        if (auto* const failure = std::get_if<StoreFailure>(&aside)) {
            kept.messages.push_back(Text{texts::memoryNotSetAside} + failure->why + " (" + *why + ")");
            kept.failed = true;
            return kept;
        }
        kept.messages.push_back(Text{texts::memorySetAsideBefore} + *why + Text{texts::memorySetAsideMiddle} +
                                std::get<Text>(aside) + Text{texts::memorySetAsideAfter});
    }

    kept.news = rememberChecks(memory, checks, request.now);
    if (const std::optional<StoreFailure> failure = store.writeMemory(memoryText(memory))) {
        kept.messages.push_back(Text{texts::memoryNotWritten} + failure->why);
        kept.failed = true;
    } else if (const Text message = firstRunMessage(checks, kept.news); !message.empty()) {
        kept.messages.push_back(message);
    }
    if (request.feed) {
        if (const std::optional<StoreFailure> failure = store.writeFeed(atomFeed(memory, *request.feed))) {
            kept.messages.push_back(Text{texts::feedNotWritten} + failure->why);
            kept.failed = true;
        }
    }
    return kept;
}

}  // namespace csrc::sweep
