// SPDX-License-Identifier: MIT
#pragma once

// The archive: every entry ever read from the regions' lists, in one SQLite
// database file, with what the sweep remembers of each region, the entries
// still to be delivered on each channel, the progress of reading each
// region's whole list, the decisions behind the entries, and a search over
// titles, 文号, the decisions' texts and their parties.
//
// Several programs may use one file at once: the database runs in WAL mode,
// so reads never wait; writes take turns, each waiting up to the busy
// timeout for another's transaction to end. An Archive is one connection,
// for one thread at a time; its transactions must end before it does.
//
// Every operation gives a Failure instead of its value when it could not be
// done (see failure.hpp). Every write takes the WriteTransaction it is part
// of; any failure of a write undoes the whole transaction and ends it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "archive/failure.hpp"
#include "archive/records.hpp"
#include "archive/write_transaction.hpp"
#include "core/text.hpp"

namespace csrc::archive {

class Database;

struct OpenOptions {
    // How long a write waits for another program's transaction to end; then
    // it fails with Failure::Kind::busy and changes nothing.
    std::chrono::milliseconds busyTimeout{30'000};
    // The largest the database may grow, in pages of 4 KiB (1 or more); a
    // write beyond it fails as on a full disk (Failure::Kind::full). Nothing:
    // only the disk bounds it.
    std::optional<std::int64_t> maxPages;
};

// A damaged database that open() moved aside before making a new one.
struct SetAside {
    core::Text why;      // one English line: what was wrong, where the file went, that a new one was made
    core::Text movedTo;  // the damaged file's new name; its -wal and -shm, where there were, beside it
    // When the damaged file itself was last written (its log may be later):
    // entries dated since then may be news the old archive held, so the
    // caller reports them rather than take them silently for known.
    std::chrono::sys_seconds modified;
};

struct Opened;

class Archive {
public:
    // Opens the database at `path`, making it (and its folder, 0700) when
    // missing; an empty file is taken for a database not yet begun. The
    // database is checked (PRAGMA quick_check, which reads the whole file:
    // about a quarter of a second for 100,000 entries) and brought to this
    // program's schema.
    //
    // A file that is not a database or fails the check is renamed to
    // `path`.unreadable-<UTC time>[-n], never over another file, and a new
    // one is made in its place: Opened::setAside tells of it. A database
    // written by a newer program is refused (Failure::Kind::tooNew) and left
    // untouched; one that another program holds locked past the busy timeout
    // is refused (Failure::Kind::busy) and not moved; a file that cannot be
    // opened at all (permissions, a folder) is refused (Failure::Kind::failed).
    static Result<Opened> open(const core::Text& path, const OpenOptions& options = {});

    Archive(Archive&&) noexcept;
    Archive& operator=(Archive&&) noexcept;
    ~Archive();

    // Starts a write transaction, waiting up to the busy timeout for the
    // write lock (then Failure::Kind::busy). One at a time per Archive: a
    // second while one is open is Failure::Kind::invalid.
    Result<WriteTransaction> beginWrite();

    // --- the entries

    // Adds the entry, or updates the one its region already holds under its
    // identity. A new entry is first and last seen at `seenAt`; a known one
    // keeps its first seen, takes the later last seen, and takes the title,
    // date and 文号 read now, except those read empty; url and manuscriptId
    // are taken when given. Failure::Kind::invalid for an empty region or
    // identity, a date that is not YYYY-MM-DD, or a malformed `seenAt`.
    Result<Upserted> upsertEntry(WriteTransaction& transaction, const EntryRecord& entry, std::string_view seenAt);

    // The region's entries, the most recently first seen first.
    Result<std::vector<StoredEntry>> regionEntries(std::string_view region);

    // The region's entry of that identity; nothing when it holds none.
    Result<std::optional<StoredEntry>> entryOf(std::string_view region, std::string_view identity);

    // Whether the region holds any entry.
    Result<bool> regionHasEntries(std::string_view region);

    // The entries of every region first seen most recently, at most `limit`.
    Result<std::vector<StoredEntry>> newestSeen(std::size_t limit);

    // When the region's entries were first recorded; nothing before that.
    Result<std::optional<core::Text>> regionFirstRun(std::string_view region);

    // Marks the region's entries as first recorded at `at`; a region marked
    // before keeps its mark.
    Outcome markRegionFirstRun(WriteTransaction& transaction, std::string_view region, std::string_view at);

    // --- the deliveries: each channel (e.g. "notify", "exec") has its own

    // Makes the entries pending for the channel from `at`. An entry pending
    // or delivered for it already stays as it is, so a channel is never
    // given an entry twice. An id the archive does not hold is
    // Failure::Kind::invalid.
    Outcome addPending(WriteTransaction& transaction, std::span<const EntryId> entries, std::string_view channel,
                       std::string_view at);

    // The entries pending for the channel, newest first (as search orders).
    Result<std::vector<StoredEntry>> pendingEntries(std::string_view channel);

    // Marks the entries delivered on the channel at `at`: never pending for
    // it again. Other channels keep theirs pending.
    Outcome markDelivered(WriteTransaction& transaction, std::span<const EntryId> entries, std::string_view channel,
                          std::string_view at);

    // --- reading each region's whole list

    // Nothing before the region's first saved progress.
    Result<std::optional<BackfillProgress>> backfillProgress(std::string_view region);

    // Saves the region's progress as of progress.updated (a moment).
    // Failure::Kind::invalid for a page below 1, negative counts or a
    // malformed moment.
    Outcome saveBackfillProgress(WriteTransaction& transaction, std::string_view region,
                                 const BackfillProgress& progress);

    // Every region the archive knows, in the order it first met them: its
    // entries against its list service's total.
    Result<std::vector<RegionCoverage>> coverage();

    // --- the decisions behind the entries

    // Keeps what a reading of the entry's decision gave, in place of what
    // an earlier one kept (so a failed reading carries over what it is to
    // keep itself). Failure::Kind::invalid for an id the archive does not
    // hold, a party neither "company" nor "person", a date that is not
    // YYYY-MM-DD, negative attempts or a malformed lastAttempt.
    Outcome saveDetails(WriteTransaction& transaction, EntryId entry, const EntryDetails& details);

    // Nothing when the entry's decision was never read nor tried.
    Result<std::optional<EntryDetails>> detailsOf(EntryId entry);

    // The decisions of many entries, in their order (nothing for one never
    // read nor tried), in a few statements however many they are, from one
    // snapshot. Without their texts, which a listing has no room for: a
    // decision that has one gives an empty text; and, unless asked for,
    // without the measures, most of the rows a listing would read.
    enum class Measures { leftOut, read };
    Result<std::vector<std::optional<EntryDetails>>> detailsOfEach(std::span<const EntryId> entries,
                                                                   Measures measures = Measures::leftOut);

    // The entries whose latest reading failed after fewer attempts than
    // `belowAttempts`, newest first.
    Result<std::vector<StoredEntry>> detailsToRetry(std::int64_t belowAttempts);

    // The entries linked under `siteHost` (its own paths, "<siteHost>/…")
    // whose decision was never read nor tried, of those regions (none named:
    // every region), newest first, at most `limit`.
    Result<std::vector<StoredEntry>> decisionsNeverRead(std::string_view siteHost, std::span<const core::Text> regions,
                                                        std::size_t limit);

    // --- search

    // The entries that match, newest first: by date (entries without one
    // last), then by when they were first seen. A text of three characters
    // or more is looked up in the full-text indexes (titles and 文号; the
    // decisions' texts and parties), a shorter one found by scanning them; either way it matches as a plain substring,
    // so no quote, operator, % or _ in it has any other meaning. Failure::Kind::invalid for a from or to that is not
    // YYYY-MM-DD.
    Result<std::vector<StoredEntry>> search(const SearchQuery& query);

    // How many entries search would give without the limit; the empty query
    // counts every entry.
    Result<std::size_t> count(const SearchQuery& query);

private:
    explicit Archive(std::unique_ptr<Database> database);
    std::unique_ptr<Database> database_;
};

struct Opened {
    Archive archive;
    bool fresh = false;                // the database was made by this open
    std::optional<SetAside> setAside;  // a damaged file was moved aside first
};

}  // namespace csrc::archive
