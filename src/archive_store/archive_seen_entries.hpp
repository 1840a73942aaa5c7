// SPDX-License-Identifier: MIT
#pragma once

// The sweep's store of seen entries in the archive: every entry a run read
// is archived, each region's first check is marked there, and each channel's
// pending entries are its deliveries; a run's writes are one transaction,
// kept whole or not at all. The record an earlier version kept in the state
// folder is taken into the archive by the first run that finds it, in that
// run's transaction, and renamed once the transaction is kept.

#include <optional>

#include "archive/archive.hpp"
#include "core/text.hpp"
#include "sweep/seen_entries_store.hpp"

namespace csrc::archive_store {

struct ArchivePlaces {
    core::Text archivePath;      // the database file; empty when no home is known
    core::Text ownFolder;        // the folder to make, or close, 0700 first; empty: leave it be
    core::Text oldRecordFolder;  // where an earlier version kept seen-entries.json; empty: nowhere
    core::Text feedPath;         // the Atom feed; empty: none
    core::Text now;              // the run's local time, ISO 8601 with its offset
};

class ArchiveSeenEntries final : public sweep::SeenEntriesStore {
public:
    explicit ArchiveSeenEntries(ArchivePlaces places, archive::OpenOptions options = {});

    std::variant<std::unique_ptr<Hold>, sweep::StoreFailure> hold() override;
    std::variant<sweep::KnownEntries, sweep::StoreFailure> known(std::span<const sweep::RegionCheck> checks,
                                                                 std::span<const std::string_view> channels) override;
    std::optional<sweep::StoreFailure> record(const sweep::RunRecord& run) override;
    std::optional<sweep::StoreFailure> forgetDelivered(std::string_view channel,
                                                       std::span<const sweep::PendingEntry> delivered) override;
    std::variant<sweep::SeenEntries, sweep::StoreFailure> newestSeen(std::size_t limit) override;
    std::optional<sweep::StoreFailure> writeFeed(const core::Text& text) override;

private:
    class ArchiveHold;

    std::optional<sweep::StoreFailure> open();
    std::optional<sweep::StoreFailure> importOldRecord(sweep::KnownEntries& known);
    // After a kept transaction that took the old record in.
    void retireImported();

    const ArchivePlaces places_;
    const archive::OpenOptions options_;
    std::optional<archive::Archive> archive_;
    archive::WriteTransaction* transaction_ = nullptr;  // the hold's, while it lives
    // What the opening found of a damaged archive, told by the next known().
    std::optional<archive::SetAside> setAside_;
    bool oldRecordRead_ = false;  // looked for once a run
    bool imported_ = false;       // this run's transaction holds the old record
};

}  // namespace csrc::archive_store
