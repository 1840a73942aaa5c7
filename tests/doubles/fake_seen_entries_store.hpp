// SPDX-License-Identifier: MIT
#pragma once

// A store of seen entries kept in the test itself: the record as the last
// kept run left it, what a run has recorded but not kept yet, the feed's
// text, what was done to it in order, and failures where a test asks.

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "core/text.hpp"
#include "sweep/seen_entries.hpp"
#include "sweep/seen_entries_store.hpp"

namespace csrc::testing {

class FakeSeenEntriesStore final : public sweep::SeenEntriesStore {
public:
    sweep::SeenRecord kept;  // as the last kept run left it
    std::optional<core::Text> holdFails, knownFails, recordFails, keepFails, feedFails;
    // A store that lost what it held: the next run is told so.
    std::optional<core::Text> lostSince;
    std::vector<core::Text> events;
    std::optional<core::Text> feed;

    std::variant<std::unique_ptr<Hold>, sweep::StoreFailure> hold() override;
    std::variant<sweep::KnownEntries, sweep::StoreFailure> known(std::span<const sweep::RegionCheck> checks,
                                                                 std::span<const std::string_view> channels) override;
    std::optional<sweep::StoreFailure> record(const sweep::RunRecord& run) override;
    std::optional<sweep::StoreFailure> forgetDelivered(std::string_view channel,
                                                       std::span<const sweep::PendingEntry> delivered) override;
    std::variant<sweep::SeenEntries, sweep::StoreFailure> newestSeen(std::size_t limit) override;
    std::optional<sweep::StoreFailure> writeFeed(const core::Text& text) override;

    const sweep::SeenEntries& seen() const { return kept.regions; }

private:
    friend class FakeHold;
    std::optional<sweep::SeenRecord> staged_;  // what the hold would keep
};

}  // namespace csrc::testing
