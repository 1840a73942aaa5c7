// SPDX-License-Identifier: MIT
#include "doubles/fake_seen_entries_store.hpp"

#include <algorithm>

namespace csrc::testing {

// Gives a run a working copy of the record, staged_, which lives as long as the hold that hold()
// returns. known(), record(), forgetDelivered() and newestSeen() use that copy, so they need a
// live hold. keep() copies it back to kept; letting the hold go without it drops the run's
// changes. writeFeed() bypasses the copy.
class FakeHold final : public sweep::SeenEntriesStore::Hold {
public:
    explicit FakeHold(FakeSeenEntriesStore& store) : store_{store} { store_.staged_ = store_.kept; }
    ~FakeHold() override {
        store_.staged_.reset();
        store_.events.push_back("let go");
    }
    FakeHold(const FakeHold&) = delete;
    FakeHold& operator=(const FakeHold&) = delete;

    std::optional<sweep::StoreFailure> keep() override {
        // Logged before the failure check, so a failed attempt shows in the events too.
        store_.events.push_back("keep");
        if (store_.keepFails) {
            return sweep::StoreFailure{*store_.keepFails};
        }
        // Copied, not moved: the hold can go on working and keep again.
        store_.kept = *store_.staged_;
        // The loss is reported to each run until one is kept.
        store_.lostSince.reset();
        return std::nullopt;
    }

private:
    FakeSeenEntriesStore& store_;
};

std::variant<std::unique_ptr<sweep::SeenEntriesStore::Hold>, sweep::StoreFailure> FakeSeenEntriesStore::hold() {
    // A refused hold leaves no event and no staged copy.
    if (holdFails) {
        return sweep::StoreFailure{*holdFails};
    }
    events.push_back("hold");
    return std::make_unique<FakeHold>(*this);
}

std::variant<sweep::KnownEntries, sweep::StoreFailure> FakeSeenEntriesStore::known(
    std::span<const sweep::RegionCheck> checks, std::span<const std::string_view> channels) {
    events.push_back("known");
    if (knownFails) {
        return sweep::StoreFailure{*knownFails};
    }
    sweep::KnownEntries known;
    for (const sweep::RegionCheck& check : checks) {
        // A region without a record is left out of the answer, not added empty.
        if (const auto found = staged_->regions.find(check.region); found != staged_->regions.end()) {
            known.record.regions.insert(*found);
        }
    }
    for (const std::string_view channel : channels) {
        if (const auto found = staged_->pending.find(channel); found != staged_->pending.end()) {
            known.record.pending.insert(*found);
        }
    }
    // A loss is no StoreFailure: the caller still gets the entries, with the time to report from
    // and a message.
    if (lostSince) {
        known.reportFrom = *lostSince;
        known.messages.push_back("the store was lost");
        known.failed = true;
    }
    return known;
}

std::optional<sweep::StoreFailure> FakeSeenEntriesStore::record(const sweep::RunRecord& run) {
    events.push_back("record");
    if (recordFails) {
        return sweep::StoreFailure{*recordFails};
    }
    // Regions the run does not name keep their staged record.
    for (const auto& [name, region] : run.record.regions) {
        staged_->regions[name] = region;
    }
    for (const std::string_view channel : run.channels) {
        const auto found = run.record.pending.find(channel);
        // For the run's channels the pending entries are replaced: one with none in the run's
        // record loses its old ones. Other channels are untouched.
        if (found == run.record.pending.end()) {
            staged_->pending.erase(core::Text{channel});
        } else {
            staged_->pending[core::Text{channel}] = found->second;
        }
    }
    return std::nullopt;
}

std::optional<sweep::StoreFailure> FakeSeenEntriesStore::forgetDelivered(
    std::string_view channel, std::span<const sweep::PendingEntry> delivered) {
    events.push_back("delivered " + core::Text{channel});
    // The qualified name reaches the free function; unqualified, it would find this member.
    sweep::forgetDelivered(*staged_, channel, delivered);
    return std::nullopt;
}

std::variant<sweep::SeenEntries, sweep::StoreFailure> FakeSeenEntriesStore::newestSeen(std::size_t) {
    // The limit is not applied: all staged regions come back.
    events.push_back("newest");
    return staged_->regions;
}

std::optional<sweep::StoreFailure> FakeSeenEntriesStore::writeFeed(const core::Text& text) {
    events.push_back("feed");
    if (feedFails) {
        return sweep::StoreFailure{*feedFails};
    }
    // Set at once, so the feed stays even if the hold is let go without keep().
    feed = text;
    return std::nullopt;
}

}  // namespace csrc::testing
