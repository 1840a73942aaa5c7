// SPDX-License-Identifier: MIT
#pragma once

// A store of seen entries kept in the test itself, for the sweep's record:
// it holds the record's file and its previous generation as texts, records
// in order what was done to it, and fails where a test says.

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "core/text.hpp"
#include "sweep/seen_entries.hpp"
#include "sweep/seen_entries_store.hpp"

namespace csrc::testing {

class FakeSeenEntriesStore final : public sweep::SeenEntriesStore {
public:
    static constexpr std::string_view place = "/state/seen-entries.json";

    std::optional<sweep::StoredSeenEntries> stored;    // nothing: absent
    std::optional<sweep::StoredSeenEntries> previous;  // the generation the last write replaced
    std::optional<core::Text> holdFails, asideFails, writeFails, feedFails;
    std::vector<core::Text> events;
    std::optional<core::Text> feed;

    std::variant<std::unique_ptr<Hold>, sweep::StoreFailure> hold() override;
    sweep::StoredSeenEntries readSeenEntries() override;
    sweep::StoredSeenEntries readPreviousGeneration() override;
    std::variant<core::Text, sweep::StoreFailure> setSeenEntriesAside(const core::Text& stamp) override;
    std::optional<sweep::StoreFailure> writeSeenEntries(const core::Text& text) override;
    std::optional<sweep::StoreFailure> writeFeed(const core::Text& text) override;

    // The record now written; fails the test when there is none it can read.
    sweep::SeenRecord record() const;
    sweep::SeenEntries seen() const { return record().regions; }
};

}  // namespace csrc::testing
