// SPDX-License-Identifier: MIT
// The entries of the archive and each region's first-run mark.
#include "archive/archive.hpp"
#include "archive/database.hpp"
#include "archive/timestamps.hpp"

namespace csrc::archive {

namespace {

// Writes and reads the archive's entries and each region's first-run mark. An upsert runs inside
// the caller's write transaction: the record is checked, the moment becomes UTC seconds, the
// region's name becomes its row id, and a lookup by region and identity decides between update and
// insert. Reads find a region by joining on its name, so an unknown region gives the same answer
// as one with no entries. Failures travel up as values, and each step must be tested for one
// before its result is used.
Outcome checkRecord(const EntryRecord& entry) {
    // NOT NULL in the table lets an empty string through. Two different entries with an empty
    // identity would meet on UNIQUE (region_id, identity) and be taken for one.
    if (entry.region.empty() || entry.identity.empty()) {
        return Failure{Failure::Kind::invalid, "an entry needs a region and an identity"};
    }
    // An empty date means the list gave none and is stored as it is. Refusing a malformed one here
    // reports it as invalid, before the table's CHECK could fail the statement.
    if (!entry.date.empty() && !isCalendarDate(entry.date)) {
        return Failure{Failure::Kind::invalid, "an entry's date is not YYYY-MM-DD: \"" + entry.date + "\""};
    }
    return std::nullopt;
}

// Three answers are possible: a failure, the row's id, or an empty optional when there is no such
// entry. UNIQUE (region_id, identity) allows at most one match, so a single step is enough.
Result<std::optional<std::int64_t>> existingEntry(Database& database, std::int64_t region, std::string_view identity) {
    auto found = database.statement("SELECT id FROM entries WHERE region_id = ?1 AND identity = ?2");
    if (auto* const failure = std::get_if<Failure>(&found)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(found);
    use->bind(1, region).bind(2, identity);
    const int code = use->step();
    if (code == SQLITE_ROW) {
        return std::optional<std::int64_t>{use->integer(0)};
    }
    // Any code but "row" or "done" must stay a failure. Taken for "not there", it would send the
    // upsert on to an insert.
    if (code != SQLITE_DONE) {
        return use->failure(code, "could not look up an entry");
    }
    return std::optional<std::int64_t>{};
}

// Needs the lookup to have found nothing, since a second row for the same region and identity
// breaks the UNIQUE constraint. Parameters 8 and 9 are each used twice, so first seen and last
// seen start out equal.
Result<Upserted> insertEntry(Database& database, std::int64_t region, const EntryRecord& entry, std::string_view seenAt,
                             std::int64_t seenSeconds) {
    auto insert = database.statement(
        "INSERT INTO entries (region_id, identity, title, date, number, url, manuscript_id, first_seen, "
        "first_seen_utc, last_seen, last_seen_utc) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?8, ?9)");
    if (auto* const failure = std::get_if<Failure>(&insert)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(insert);
    // A missing title, date or number is stored as '', a missing url or manuscript id as NULL.
    // updateEntry relies on this split: it tests the first three against '' and uses coalesce for
    // the other two.
    use->bind(1, region)
        .bind(2, entry.identity)
        .bind(3, entry.title)
        .bind(4, entry.date)
        .bind(5, entry.number)
        .bindOrNull(6, entry.url)
        .bindOrNull(7, entry.manuscriptId)
        .bind(8, seenAt)
        .bind(9, seenSeconds);
    if (Outcome failure = use->run("could not add an entry to the archive")) {
        return std::move(*failure);
    }
    // The id column is an INTEGER PRIMARY KEY, hence the rowid itself. It has to be read before
    // another insert on this connection; the insert made by the full-text trigger does not count,
    // as SQLite restores the value when a trigger ends.
    return Upserted{EntryId{sqlite3_last_insert_rowid(database.handle())}, true};
}

// The last-seen text and its seconds move together and never go back. With 1000 stored, a moment
// of 900 leaves both alone, 1000 rewrites the text in its new spelling, and 1100 replaces both.
// Title, date, number and links are taken whichever moment is later, and first seen is not
// touched.
Result<Upserted> updateEntry(Database& database, std::int64_t row, const EntryRecord& entry, std::string_view seenAt,
                             std::int64_t seenSeconds) {
    // What a read left empty keeps what an earlier read found; every
    // expression sees the row as it was before the update.
    auto update = database.statement(
        "UPDATE entries SET title = CASE WHEN ?2 = '' THEN title ELSE ?2 END, "
        "date = CASE WHEN ?3 = '' THEN date ELSE ?3 END, number = CASE WHEN ?4 = '' THEN number ELSE ?4 END, "
        "url = coalesce(?5, url), manuscript_id = coalesce(?6, manuscript_id), "
        "last_seen = CASE WHEN ?8 >= last_seen_utc THEN ?7 ELSE last_seen END, "
        "last_seen_utc = max(?8, last_seen_utc) WHERE id = ?1");
    if (auto* const failure = std::get_if<Failure>(&update)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(update);
    // The numbering differs from the insert's: 1 is the row id, and region and identity are absent
    // because they are what found the row.
    use->bind(1, row)
        .bind(2, entry.title)
        .bind(3, entry.date)
        .bind(4, entry.number)
        .bindOrNull(5, entry.url)
        .bindOrNull(6, entry.manuscriptId)
        .bind(7, seenAt)
        .bind(8, seenSeconds);
    if (Outcome failure = use->run("could not update an entry of the archive")) {
        return std::move(*failure);
    }
    return Upserted{EntryId{row}, false};
}

}  // namespace

// The lookup and the write share one transaction, and the lookup's answer is what sets isNew.
Result<Upserted> Archive::upsertEntry(WriteTransaction& transaction, const EntryRecord& entry,
                                      std::string_view seenAt) {
    Database& database = *database_;
    return database.guarded(transaction, [&]() -> Result<Upserted> {
        // The record and the moment are both checked before the first statement, so a malformed
        // argument costs no database work.
        if (Outcome refused = checkRecord(entry)) {
            return std::move(*refused);
        }
        Result<std::int64_t> seconds = momentSeconds(seenAt, "the moment an entry was seen");
        if (auto* const failure = std::get_if<Failure>(&seconds)) {
            return std::move(*failure);
        }
        Result<std::int64_t> region = database.regionRow(entry.region);
        if (auto* const failure = std::get_if<Failure>(&region)) {
            return std::move(*failure);
        }
        Result<std::optional<std::int64_t>> existing =
            existingEntry(database, std::get<std::int64_t>(region), entry.identity);
        if (auto* const failure = std::get_if<Failure>(&existing)) {
            return std::move(*failure);
        }
        // An empty optional here is a successful lookup that found no entry, not an error; errors
        // were returned just above.
        if (const auto& row = std::get<std::optional<std::int64_t>>(existing)) {
            return updateEntry(database, *row, entry, seenAt, std::get<std::int64_t>(seconds));
        }
        return insertEntry(database, std::get<std::int64_t>(region), entry, seenAt, std::get<std::int64_t>(seconds));
    });
}

// Entries first seen in the same second are ordered by id, so of ids 7 and 8 the later insert, 8,
// comes first.
Result<std::vector<StoredEntry>> Archive::regionEntries(std::string_view region) {
    auto listing = database_->statement("SELECT " + core::Text{entryColumns} +
                                        " FROM entries e JOIN regions r ON r.id = e.region_id WHERE r.name = ?1 "
                                        "ORDER BY e.first_seen_utc DESC, e.id DESC");
    if (auto* const failure = std::get_if<Failure>(&listing)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(listing);
    use->bind(1, region);
    return entriesOf(*use, "could not read the entries of " + core::Text{region});
}

// Identity is unique only within a region, so both values are needed. Together they match at most
// one row, which is why taking the front of the list loses nothing.
Result<std::optional<StoredEntry>> Archive::entryOf(std::string_view region, std::string_view identity) {
    auto lookup = database_->statement("SELECT " + core::Text{entryColumns} +
                                       " FROM entries e JOIN regions r ON r.id = e.region_id WHERE r.name = ?1 "
                                       "AND e.identity = ?2");
    if (auto* const failure = std::get_if<Failure>(&lookup)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(lookup);
    use->bind(1, region).bind(2, identity);
    Result<std::vector<StoredEntry>> found = entriesOf(*use, "could not look up an entry of " + core::Text{region});
    if (auto* const failure = std::get_if<Failure>(&found)) {
        return std::move(*failure);
    }
    std::vector<StoredEntry>& entries = std::get<std::vector<StoredEntry>>(found);
    return entries.empty() ? std::optional<StoredEntry>{} : std::optional<StoredEntry>{std::move(entries.front())};
}

// EXISTS yields one row holding 0 or 1 even for an unknown region. "Done" without a row is
// therefore a failure here, unlike in the lookups.
Result<bool> Archive::regionHasEntries(std::string_view region) {
    auto query = database_->statement(
        "SELECT EXISTS (SELECT 1 FROM entries e JOIN regions r ON r.id = e.region_id WHERE r.name = ?1)");
    if (auto* const failure = std::get_if<Failure>(&query)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(query);
    use->bind(1, region);
    const int code = use->step();
    if (code != SQLITE_ROW) {
        return use->failure(code, "could not tell whether the archive holds entries of " + core::Text{region});
    }
    return use->integer(0) != 0;
}

Result<std::vector<StoredEntry>> Archive::newestSeen(std::size_t limit) {
    auto listing = database_->statement("SELECT " + core::Text{entryColumns} +
                                        " FROM entries e JOIN regions r ON r.id = e.region_id "
                                        "ORDER BY e.first_seen_utc DESC, e.id DESC LIMIT ?1");
    if (auto* const failure = std::get_if<Failure>(&listing)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(listing);
    // A limit of 0 gives no entries. One too large for a signed 64-bit integer turns negative,
    // which SQLite takes as no limit.
    use->bind(1, static_cast<std::int64_t>(limit));
    return entriesOf(*use, "could not read the newest entries");
}

// Gives an empty optional both for a region without a row and for one whose first_run is still
// NULL; a caller cannot tell the two apart.
Result<std::optional<core::Text>> Archive::regionFirstRun(std::string_view region) {
    auto read = database_->statement("SELECT first_run FROM regions WHERE name = ?1");
    if (auto* const failure = std::get_if<Failure>(&read)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(read);
    use->bind(1, region);
    const int code = use->step();
    if (code == SQLITE_ROW) {
        return use->optionalText(0);
    }
    if (code != SQLITE_DONE) {
        return use->failure(code, "could not read the first run of " + core::Text{region});
    }
    return std::optional<core::Text>{};
}

// The first mark wins. After a mark at 09:00, one at 10:00 matches no row because first_run is no
// longer NULL, and the call still succeeds with 09:00 kept.
Outcome Archive::markRegionFirstRun(WriteTransaction& transaction, std::string_view region, std::string_view at) {
    Database& database = *database_;
    return database.guarded(transaction, [&]() -> Outcome {
        Result<std::int64_t> seconds = momentSeconds(at, "a region's first run");
        if (auto* const failure = std::get_if<Failure>(&seconds)) {
            return std::move(*failure);
        }
        Result<std::int64_t> row = database.regionRow(region);
        if (auto* const failure = std::get_if<Failure>(&row)) {
            return std::move(*failure);
        }
        auto mark = database.statement(
            "UPDATE regions SET first_run = ?2, first_run_utc = ?3 WHERE id = ?1 AND first_run IS NULL");
        if (auto* const failure = std::get_if<Failure>(&mark)) {
            return std::move(*failure);
        }
        auto& use = std::get<StatementCache::Use>(mark);
        use->bind(1, std::get<std::int64_t>(row)).bind(2, at).bind(3, std::get<std::int64_t>(seconds));
        return use->run("could not mark the first run of " + core::Text{region});
    });
}

}  // namespace csrc::archive
