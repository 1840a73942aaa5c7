// SPDX-License-Identifier: MIT
#include "archive_store/archive_seen_entries.hpp"

#include <ranges>
#include <unordered_set>
#include <utility>

#include "core/translation.hpp"
#include "platform/posix/state_files.hpp"
#include "state_folder/old_seen_entries.hpp"
#include "sweep/sweep_texts.hpp"

namespace csrc::archive_store {

namespace {

// Keeps a sweep's seen and pending entries in the archive by turning the sweep's types into
// archive records and back. A run starts with hold(), which opens the archive and begins one write
// transaction; the hold lends it to the store through transaction_, and record(),
// forgetDelivered() and the import inside known() write through that pointer. keep() commits it,
// and a hold dropped without keep() leaves the writes uncommitted. Archive failures come back as a
// StoreFailure at the first one met, so a caller that gets one should let the hold go rather than
// keep a half-written run.
template <class Value>
std::optional<sweep::StoreFailure> failureOf(const archive::Result<Value>& result) {
    if (const auto* const failure = std::get_if<archive::Failure>(&result)) {
        return sweep::StoreFailure{failure->why};
    }
    return std::nullopt;
}

// An Outcome has a value only when the call failed, the reverse of what its truth suggests. Both
// overloads therefore give nothing on success, and callers can test them alike.
std::optional<sweep::StoreFailure> failureOf(const archive::Outcome& outcome) {
    return outcome ? std::optional{sweep::StoreFailure{outcome->why}} : std::nullopt;
}

// The identity must come from sweep::entryIdentity, since known(), record() and forgetDelivered()
// look entries up by the same function; any other key would make entryOf miss them. A checked list
// gives no manuscript id, so the last field stays empty.
archive::EntryRecord recordOf(const core::Text& region, const check::ListEntry& entry) {
    return archive::EntryRecord{
        region, sweep::entryIdentity(entry), entry.title, entry.date, entry.number, entry.url, std::nullopt};
}

check::ListEntry listEntryOf(const archive::EntryRecord& record) {
    return check::ListEntry{record.date, record.title, record.url, record.number};
}

// The identity is handed back only for an entry without a URL; with one, the field is empty and
// the URL stands for the entry.
sweep::SeenEntry seenEntryOf(const archive::StoredEntry& stored) {
    const archive::EntryRecord& record = stored.record;
    return sweep::SeenEntry{record.url,       record.title,    record.date,
                            stored.firstSeen, stored.lastSeen, record.url ? core::Text{} : record.identity};
}

}  // namespace

// Owns the run's transaction and shows it to the store for as long as it lives. The store must
// outlive it, and since there is one transaction_ pointer, one hold at a time.
class ArchiveSeenEntries::ArchiveHold final : public sweep::SeenEntriesStore::Hold {
public:
    ArchiveHold(ArchiveSeenEntries& store, archive::WriteTransaction transaction)
        : store_{store}, transaction_{std::move(transaction)} {
        // Points at the member, not the constructor's argument, which has been moved from and is
        // about to go.
        store_.transaction_ = &transaction_;
    }
    // Runs whether or not keep() did. Clearing imported_ stops a later hold's keep() from retiring
    // an old record whose import was never committed.
    ~ArchiveHold() override {
        store_.transaction_ = nullptr;
        store_.imported_ = false;
    }
    // A copy's destructor would clear the store's pointer while the first hold was still in use.
    ArchiveHold(const ArchiveHold&) = delete;
    ArchiveHold& operator=(const ArchiveHold&) = delete;

    std::optional<sweep::StoreFailure> keep() override {
        // The commit comes before the old record is retired: the other way round, a failed commit
        // would leave its entries in neither place.
        if (std::optional<sweep::StoreFailure> failure = failureOf(transaction_.commit())) {
            return failure;
        }
        if (store_.imported_) {
            store_.retireImported();
        }
        return std::nullopt;
    }

private:
    ArchiveSeenEntries& store_;
    archive::WriteTransaction transaction_;
};

// Touches no file; the archive is opened by the first hold().
ArchiveSeenEntries::ArchiveSeenEntries(ArchivePlaces places, archive::OpenOptions options)
    : places_{std::move(places)}, options_{options} {}

// Does nothing once the archive is open, so each hold() may call it. archive_ is filled last, and
// a failed opening is tried afresh by the next call.
std::optional<sweep::StoreFailure> ArchiveSeenEntries::open() {
    if (archive_) {
        return std::nullopt;
    }
    if (places_.archivePath.empty()) {
        return sweep::StoreFailure{"no home folder is known to keep the archive in; name one with --archive"};
    }
    if (!places_.ownFolder.empty()) {
        // What the user follows is theirs alone: a folder left more open
        // (0777, say) is closed now.
        if (const std::optional<platform::posix::FileFailure> failure =
                platform::posix::makeFolders(places_.ownFolder, 0700)) {
            return sweep::StoreFailure{failure->why};
        }
    }
    auto opened = archive::Archive::open(places_.archivePath, options_);
    if (auto* const failure = std::get_if<archive::Failure>(&opened)) {
        return sweep::StoreFailure{failure->why};
    }
    archive::Opened& done = std::get<archive::Opened>(opened);
    // Only kept here, as opening has no messages to add to; the next known() tells it.
    setAside_ = std::move(done.setAside);
    archive_.emplace(std::move(done.archive));
    return std::nullopt;
}

std::variant<std::unique_ptr<sweep::SeenEntriesStore::Hold>, sweep::StoreFailure> ArchiveSeenEntries::hold() {
    if (std::optional<sweep::StoreFailure> failure = open()) {
        return *failure;
    }
    auto begun = archive_->beginWrite();
    if (auto* const failure = std::get_if<archive::Failure>(&begun)) {
        return sweep::StoreFailure{failure->why};
    }
    return std::make_unique<ArchiveHold>(*this, std::move(std::get<archive::WriteTransaction>(begun)));
}

// Reads the old state folder's record and writes it through the hold's transaction. Its messages
// and failed flag are added to what known() has already gathered, never replacing it.
std::optional<sweep::StoreFailure> ArchiveSeenEntries::importOldRecord(sweep::KnownEntries& known) {
    // Set before the reading, so whatever the outcome, this store looks for the record once.
    oldRecordRead_ = true;
    state_folder::OldSeenEntries old = state_folder::readOldSeenEntries(places_.oldRecordFolder, places_.now);
    for (core::Text& message : old.messages) {
        known.messages.push_back(std::move(message));
    }
    known.failed = known.failed || old.failed;
    // A date taken from a damaged archive set aside stands; the lost record's own date only fills
    // an empty one.
    if (old.kind == state_folder::OldSeenEntries::Kind::lost && known.reportFrom.empty()) {
        known.reportFrom = old.lostSince;
    }
    // With nothing read there is nothing to import, and imported_ stays false, so keep() leaves
    // the folder alone.
    if (old.kind != state_folder::OldSeenEntries::Kind::read) {
        return std::nullopt;
    }
    for (const auto& [region, seen] : old.record.regions) {
        if (!seen.firstRun.empty()) {
            if (auto failure = failureOf(archive_->markRegionFirstRun(*transaction_, region, seen.firstRun))) {
                return failure;
            }
        }
        // Oldest first, so that the archive gives them back in the record's order.
        for (const sweep::SeenEntry& entry : seen.entries | std::views::reverse) {
            const archive::EntryRecord record{
                region, sweep::entryIdentity(entry), entry.title, entry.date, {}, entry.url, std::nullopt};
            // First seen then, last seen then: the archive keeps both.
            for (const core::Text& at : {entry.firstSeen, entry.lastSeen}) {
                if (auto failure = failureOf(archive_->upsertEntry(*transaction_, record, at))) {
                    return failure;
                }
            }
        }
    }
    for (const auto& [channel, entries] : old.record.pending) {
        for (const sweep::PendingEntry& pending : entries) {
            auto upserted =
                archive_->upsertEntry(*transaction_, recordOf(pending.region, pending.entry), pending.since);
            if (auto failure = failureOf(upserted)) {
                return failure;
            }
            // An entry the archive held already has its deliveries there.
            if (const archive::Upserted& done = std::get<archive::Upserted>(upserted); done.isNew) {
                if (auto failure = failureOf(
                        archive_->addPending(*transaction_, std::span{&done.id, 1}, channel, pending.since))) {
                    return failure;
                }
            }
        }
    }
    // Set only when all of it went in; an early return above leaves it false, and the old record
    // is not retired.
    imported_ = true;
    return std::nullopt;
}

void ArchiveSeenEntries::retireImported() {
    // Cleared first, so a second keep() on the same hold does not retire the record again.
    imported_ = false;
    // A record left in place is read again by the next run: its entries are
    // in the archive already, and merge with themselves.
    state_folder::retireOldSeenEntries(places_.oldRecordFolder, places_.now);
}

// Needs a live hold, for the import writes. News of a damaged archive comes first, then the
// import, then the reads, so that the reads come after what the import wrote.
std::variant<sweep::KnownEntries, sweep::StoreFailure> ArchiveSeenEntries::known(
    std::span<const sweep::RegionCheck> checks, std::span<const std::string_view> channels) {
    sweep::KnownEntries known;
    if (setAside_) {
        known.messages.push_back(setAside_->why);
        known.failed = true;
        // Set before the import, which then finds reportFrom filled and keeps this day.
        known.reportFrom =
            platform::posix::localDayOf(static_cast<time_t>(setAside_->modified.time_since_epoch().count()));
        known.messages.push_back(
            core::filledIn(core::translated(sweep::texts::seenEntriesReportedSince), {{"date", known.reportFrom}}));
        // Told once: a later known() on this store does not repeat it.
        setAside_.reset();
    }
    if (!oldRecordRead_) {
        if (std::optional<sweep::StoreFailure> failure = importOldRecord(known)) {
            return *failure;
        }
    }
    for (const sweep::RegionCheck& check : checks) {
        sweep::SeenRegion region;
        auto firstRun = archive_->regionFirstRun(check.region);
        auto everRead = archive_->regionHasEntries(check.region);
        // Both results are checked before std::get below, which would throw on one that holds a
        // failure. When both failed, the first is reported.
        if (auto failure = failureOf(firstRun) ? failureOf(firstRun) : failureOf(everRead)) {
            return *failure;
        }
        region.firstRun = std::get<std::optional<core::Text>>(firstRun).value_or("");
        region.everRead = std::get<bool>(everRead);
        // Either sign is enough to go on: a region that was checked but never read has a first run
        // and no entries, and is still passed on.
        if (region.firstRun.empty() && !region.everRead) {
            continue;  // a region the archive has never heard of
        }
        // Only entries on this check's list are looked up, not the region's whole history. One
        // listed twice is asked for once and gives one seen entry.
        std::unordered_set<core::Text> asked;
        for (const check::ListEntry& entry : check.outcome.entries) {
            const core::Text identity = sweep::entryIdentity(entry);
            if (!asked.insert(identity).second) {
                continue;
            }
            auto found = archive_->entryOf(check.region, identity);
            if (auto failure = failureOf(found)) {
                return *failure;
            }
            // An entry the archive lacks is no failure; it is left out of the region's entries.
            if (const auto& stored = std::get<std::optional<archive::StoredEntry>>(found)) {
                region.entries.push_back(seenEntryOf(*stored));
            }
        }
        known.record.regions.emplace(check.region, std::move(region));
    }
    for (const std::string_view channel : channels) {
        auto pending = archive_->pendingEntries(channel);
        if (auto failure = failureOf(pending)) {
            return *failure;
        }
        // The subscript makes the channel's list even when nothing is pending, so each channel
        // asked about has one.
        std::vector<sweep::PendingEntry>& due = known.record.pending[core::Text{channel}];
        for (const archive::StoredEntry& stored : std::get<std::vector<archive::StoredEntry>>(pending)) {
            due.push_back(sweep::PendingEntry{stored.record.region, listEntryOf(stored.record), stored.firstSeen});
        }
    }
    return known;
}

// Writes the run through the hold's transaction. checks and news belong together by position, and
// the loops stop at the shorter. Entries are archived in a first pass because the second needs
// their ids to make them pending.
std::optional<sweep::StoreFailure> ArchiveSeenEntries::record(const sweep::RunRecord& run) {
    for (std::size_t at = 0; at < run.checks.size() && at < run.news.size(); ++at) {
        const sweep::RegionCheck& check = run.checks[at];
        // From its first check on, read or not: its first read then knows
        // since when to report.
        const auto region = run.record.regions.find(check.region);
        // An earlier date wins over this run's: a region first run on 1 March and checked again on
        // 1 June is marked with 1 March. One that is not in the record, or has an empty date, gets
        // run.now.
        const core::Text firstRun =
            region != run.record.regions.end() && !region->second.firstRun.empty() ? region->second.firstRun : run.now;
        if (auto failure = failureOf(archive_->markRegionFirstRun(*transaction_, check.region, firstRun))) {
            return failure;
        }
        // The first check is marked all the same; only the entries are passed over.
        if (!run.news[at].remembered) {
            continue;
        }
        // From the list's foot up: among entries first seen together, the
        // archive gives the latest added first, which is then the list's top.
        for (const check::ListEntry& entry : check.outcome.entries | std::views::reverse) {
            if (auto failure =
                    failureOf(archive_->upsertEntry(*transaction_, recordOf(check.region, entry), run.now))) {
                return failure;
            }
        }
    }
    // This run's news joins each channel's pending entries; those pending
    // already stay as they are.
    for (const std::string_view channel : run.channels) {
        std::vector<archive::EntryId> added;
        for (std::size_t at = 0; at < run.checks.size() && at < run.news.size(); ++at) {
            for (const check::ListEntry& entry : run.news[at].newEntries) {
                auto found = archive_->entryOf(run.checks[at].region, sweep::entryIdentity(entry));
                if (auto failure = failureOf(found)) {
                    return failure;
                }
                // An entry that was not archived, as when its region was passed over above, has no
                // id and joins no channel.
                if (const auto& stored = std::get<std::optional<archive::StoredEntry>>(found)) {
                    added.push_back(stored->id);
                }
            }
        }
        if (!added.empty()) {
            if (auto failure = failureOf(archive_->addPending(*transaction_, added, channel, run.now))) {
                return failure;
            }
        }
    }
    return std::nullopt;
}

// Finds the ids first and marks them in one write, for this channel alone; the same entry stays
// pending for others. An entry the archive does not hold is skipped. Needs a live hold.
std::optional<sweep::StoreFailure> ArchiveSeenEntries::forgetDelivered(std::string_view channel,
                                                                       std::span<const sweep::PendingEntry> delivered) {
    std::vector<archive::EntryId> taken;
    for (const sweep::PendingEntry& pending : delivered) {
        auto found = archive_->entryOf(pending.region, sweep::entryIdentity(pending.entry));
        if (auto failure = failureOf(found)) {
            return failure;
        }
        if (const auto& stored = std::get<std::optional<archive::StoredEntry>>(found)) {
            taken.push_back(stored->id);
        }
    }
    return failureOf(archive_->markDelivered(*transaction_, taken, channel, places_.now));
}

// Reads without a transaction, but the archive must have been opened by an earlier hold(). The
// limit applies before the grouping, so a region with no entry among the newest is absent. Within
// a region the archive's order is kept.
std::variant<sweep::SeenEntries, sweep::StoreFailure> ArchiveSeenEntries::newestSeen(std::size_t limit) {
    auto newest = archive_->newestSeen(limit);
    if (auto failure = failureOf(newest)) {
        return *failure;
    }
    sweep::SeenEntries seen;
    for (const archive::StoredEntry& stored : std::get<std::vector<archive::StoredEntry>>(newest)) {
        seen[stored.record.region].entries.push_back(seenEntryOf(stored));
    }
    return seen;
}

// The feed is a file outside the transaction: it needs no hold, and dropping one does not undo it.
std::optional<sweep::StoreFailure> ArchiveSeenEntries::writeFeed(const core::Text& text) {
    if (const std::optional<platform::posix::FileFailure> failure =
            platform::posix::replaceFile(places_.feedPath, text)) {
        return sweep::StoreFailure{failure->why};
    }
    return std::nullopt;
}

}  // namespace csrc::archive_store
