// SPDX-License-Identifier: MIT
#include "archive/schema.hpp"

#include <array>
#include <string>

#include "archive/sqlite_handles.hpp"

namespace csrc::archive {

namespace {

// Moments are kept twice: as the sweep wrote them, for showing, and as UTC
// seconds (*_utc), for ordering moments written in different offsets.
constexpr std::array<Migration, 6> migrations{{
    {1, "the regions and their entries", R"sql(
CREATE TABLE regions (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    first_run TEXT,
    first_run_utc INTEGER
);
CREATE TABLE entries (
    id INTEGER PRIMARY KEY,
    region_id INTEGER NOT NULL REFERENCES regions (id),
    identity TEXT NOT NULL,
    title TEXT NOT NULL,
    date TEXT NOT NULL CHECK (date = '' OR date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    number TEXT NOT NULL,
    url TEXT,
    manuscript_id TEXT,
    first_seen TEXT NOT NULL,
    first_seen_utc INTEGER NOT NULL,
    last_seen TEXT NOT NULL,
    last_seen_utc INTEGER NOT NULL,
    UNIQUE (region_id, identity)
);
-- Newest first: what every listing and search is ordered by.
CREATE INDEX entries_newest ON entries (date, first_seen_utc);
)sql"},
    {2, "the full-text index of titles and numbers", R"sql(
-- Trigrams find any substring of three characters or more, which is what a
-- search in Chinese needs: there are no spaces between its words. The index
-- holds no copy of the text (content='entries').
CREATE VIRTUAL TABLE entry_text USING fts5 (
    title, number, content = 'entries', content_rowid = 'id', tokenize = 'trigram'
);
CREATE TRIGGER entries_text_insert AFTER INSERT ON entries BEGIN
    INSERT INTO entry_text (rowid, title, number) VALUES (new.id, new.title, new.number);
END;
CREATE TRIGGER entries_text_delete AFTER DELETE ON entries BEGIN
    INSERT INTO entry_text (entry_text, rowid, title, number) VALUES ('delete', old.id, old.title, old.number);
END;
-- Every sweep upserts the entries it reads; only a changed text is indexed again.
CREATE TRIGGER entries_text_update AFTER UPDATE OF title, number ON entries
WHEN old.title IS NOT new.title OR old.number IS NOT new.number BEGIN
    INSERT INTO entry_text (entry_text, rowid, title, number) VALUES ('delete', old.id, old.title, old.number);
    INSERT INTO entry_text (rowid, title, number) VALUES (new.id, new.title, new.number);
END;
INSERT INTO entry_text (entry_text) VALUES ('rebuild');
)sql"},
    {3, "the deliveries and the backfill progress", R"sql(
-- An entry stays pending for a channel until that channel took it; the row
-- then stays, delivered, so that the channel is never given it again.
CREATE TABLE deliveries (
    entry_id INTEGER NOT NULL REFERENCES entries (id) ON DELETE CASCADE,
    channel TEXT NOT NULL,
    pending_since TEXT NOT NULL,
    pending_since_utc INTEGER NOT NULL,
    delivered TEXT,
    delivered_utc INTEGER,
    PRIMARY KEY (entry_id, channel)
) WITHOUT ROWID;
CREATE INDEX deliveries_pending ON deliveries (channel, entry_id) WHERE delivered IS NULL;
CREATE TABLE backfill (
    region_id INTEGER PRIMARY KEY REFERENCES regions (id),
    next_page INTEGER NOT NULL CHECK (next_page >= 1),
    reported_total INTEGER CHECK (reported_total >= 0),
    pages_read INTEGER NOT NULL CHECK (pages_read >= 0),
    finished INTEGER NOT NULL CHECK (finished IN (0, 1)),
    updated TEXT NOT NULL,
    updated_utc INTEGER NOT NULL
);
)sql"},
    {4, "the order in which entries were first seen, for the feed", R"sql(
CREATE INDEX entries_first_seen ON entries (first_seen_utc);
)sql"},
    {5, "the decisions behind the entries", R"sql(
-- One row an entry whose decision was read, or tried: the parties, their
-- measures (party 0: the decision's own) and the attachments in rows of
-- their own, in the order of the text.
CREATE TABLE entry_details (
    entry_id INTEGER PRIMARY KEY REFERENCES entries (id) ON DELETE CASCADE,
    source TEXT NOT NULL CHECK (source IN ('list', 'detail')),
    text TEXT,
    fine TEXT,
    confiscation TEXT,
    decision_date TEXT CHECK (decision_date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    document_number TEXT,
    failure TEXT,
    attempts INTEGER NOT NULL CHECK (attempts >= 0),
    last_attempt TEXT NOT NULL,
    last_attempt_utc INTEGER NOT NULL
);
CREATE INDEX entry_details_failed ON entry_details (attempts) WHERE failure IS NOT NULL;
CREATE TABLE detail_parties (
    entry_id INTEGER NOT NULL REFERENCES entry_details (entry_id) ON DELETE CASCADE,
    position INTEGER NOT NULL CHECK (position >= 1),
    name TEXT NOT NULL,
    kind TEXT NOT NULL CHECK (kind IN ('company', 'person')),
    PRIMARY KEY (entry_id, position)
) WITHOUT ROWID;
CREATE TABLE detail_measures (
    entry_id INTEGER NOT NULL REFERENCES entry_details (entry_id) ON DELETE CASCADE,
    party INTEGER NOT NULL CHECK (party >= 0),
    position INTEGER NOT NULL,
    kind TEXT NOT NULL,
    amount TEXT,
    ban_term TEXT,
    PRIMARY KEY (entry_id, party, position)
) WITHOUT ROWID;
CREATE TABLE detail_attachments (
    entry_id INTEGER NOT NULL REFERENCES entry_details (entry_id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    url TEXT NOT NULL,
    PRIMARY KEY (entry_id, position)
) WITHOUT ROWID;
-- The decisions' texts and their parties' names, for search beside
-- entry_text; its rowid is the entry's id, and saving a decision's details
-- writes its row anew.
CREATE VIRTUAL TABLE detail_text USING fts5 (body, parties, tokenize = 'trigram');
)sql"},
    {6, "the parties' roles, years of birth and credit codes", R"sql(
-- Added in place: the parties of decisions read before have none, until a
-- later reading of their decisions writes them anew.
ALTER TABLE detail_parties ADD COLUMN role TEXT;
ALTER TABLE detail_parties ADD COLUMN birth_year INTEGER;
ALTER TABLE detail_parties ADD COLUMN credit_code TEXT;
)sql"},
}};

// One step in its own transaction; nothing when it was applied or was
// there already.
Outcome applyStep(sqlite3* db, const Migration& step) {
    // Shared by every failure of this step, for example "could not add the full-text index of
    // titles and numbers (schema version 2)".
    const core::Text doing =
        "could not add " + core::Text{step.purpose} + " (schema version " + std::to_string(step.version) + ")";
    // IMMEDIATE takes the write lock before the version is read. With a plain BEGIN, two programs
    // could both read version 1 and both set out to create the tables of step 2. If the lock is
    // not obtained no transaction is open, so returning at once leaves nothing to undo.
    if (Outcome failure = execute(db, "BEGIN IMMEDIATE", doing)) {
        return failure;
    }
    // Read under the write lock: another program may have applied it since.
    Result<int> version = userVersion(db);
    // From here on a failure is kept in this variable instead of being returned, so that it
    // reaches the rollback at the end.
    Outcome failure;
    if (auto* const unread = std::get_if<Failure>(&version)) {
        failure = std::move(*unread);
    } else if (std::get<int>(version) >= step.version) {
        // The step is already there, so the commit only closes an empty transaction and gives up
        // the lock.
        return execute(db, "COMMIT", doing);
    } else if (std::get<int>(version) != step.version - 1) {
        // Steps build on each other and may not be skipped. Step 6 on a database at version 4
        // stops here with "at version 4, not at 5", before any of its SQL has run.
        failure = Failure{Failure::Kind::failed, doing + ": the database is at version " +
                                                     std::to_string(std::get<int>(version)) + ", not at " +
                                                     std::to_string(step.version - 1)};
    } else {
        // SQLite's table changes are transactional: if a later statement of the step fails, the
        // tables made by the earlier ones go with the rollback.
        failure = execute(db, step.sql, doing);
    }
    // The version is set in the same transaction as the tables and is rolled back with them. Set
    // outside it, a crash in between could leave a step applied but not counted, and the next
    // opening would try to create its tables again.
    if (!failure) {
        // PRAGMA takes no parameters; the number is the program's own.
        const core::Text setVersion = "PRAGMA user_version = " + std::to_string(step.version);
        failure = execute(db, setVersion.c_str(), doing);
    }
    // A commit can fail too, for instance when the database is busy, and may leave the transaction
    // open. Its failure is kept for the rollback like the others.
    if (!failure) {
        failure = execute(db, "COMMIT", doing);
    }
    // After some errors, such as a full disk, SQLite may already have rolled back by itself, and
    // another ROLLBACK would only be an error. Autocommit is 0 while a transaction is still open.
    // The outcome of the rollback is dropped so that the caller learns the first cause.
    if (failure && sqlite3_get_autocommit(db) == 0) {
        execute(db, "ROLLBACK", doing);
    }
    return failure;
}

}  // namespace

// Reads the connection's current view, so the answer holds against other programs only while a
// write lock is held. That is why migrate reads it once as a hint and applyStep reads it again.
Result<int> userVersion(sqlite3* db) {
    Result<Statement> prepared = Statement::prepare(db, "PRAGMA user_version");
    if (auto* const failure = std::get_if<Failure>(&prepared)) {
        return std::move(*failure);
    }
    Statement& statement = std::get<Statement>(prepared);
    const int code = statement.step();
    if (code != SQLITE_ROW) {
        return statement.failure(code, "could not read the schema version");
    }
    // SQLite keeps the user version as a 32-bit integer, so the narrowing loses nothing.
    return static_cast<int>(statement.integer(0));
}

// The span refers to a constant array that lives as long as the program, so it may be kept.
std::span<const Migration> schemaMigrations() { return migrations; }

// Relies on the list being in ascending order. A step added at the end raises this number with no
// other change; with the present six it is 6.
int schemaVersion() { return migrations.back().version; }

// The steps must be in ascending order without gaps. A database at version 4 given the full list
// skips steps 1 to 4 and applies 5 and 6. One already past the last step is left as it is and
// reported as a success, so telling that a file is too new falls to the caller.
Outcome migrate(sqlite3* db, std::span<const Migration> steps) {
    // A database that has every step takes no write lock to be opened.
    Result<int> version = userVersion(db);
    if (auto* const failure = std::get_if<Failure>(&version)) {
        return std::move(*failure);
    }
    for (const Migration& step : steps) {
        // The version is not read again as the loop goes on. If another program applies a step in
        // the meantime, applyStep sees that under its lock and commits without running the SQL.
        if (step.version <= std::get<int>(version)) {
            continue;
        }
        // Stops at the first failure, since later steps need this one. Those before it stay
        // committed, and the next call takes up from there.
        if (Outcome failure = applyStep(db, step)) {
            return failure;
        }
    }
    return std::nullopt;
}

}  // namespace csrc::archive
