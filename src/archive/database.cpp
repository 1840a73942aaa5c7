// SPDX-License-Identifier: MIT
#include "archive/database.hpp"

#include "archive/timestamps.hpp"

namespace csrc::archive {

// A name that is not there is a success holding an empty optional; a Failure means that the lookup
// itself went wrong. regionRow relies on that difference to decide whether to insert.
Result<std::optional<std::int64_t>> Database::findRegion(std::string_view name) {
    auto found = statement("SELECT id FROM regions WHERE name = ?1");
    if (auto* const failure = std::get_if<Failure>(&found)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(found);
    use->bind(1, name);
    const int code = use->step();
    if (code == SQLITE_ROW) {
        return std::optional<std::int64_t>{use->integer(0)};
    }
    if (code != SQLITE_DONE) {
        return use->failure(code, "could not look up the region " + core::Text{name});
    }
    return std::optional<std::int64_t>{};
}

// The lookup and the insert are two statements, so it takes the caller's transaction to keep
// another connection from adding the same name between them.
Result<std::int64_t> Database::regionRow(std::string_view name) {
    if (name.empty()) {
        return Failure{Failure::Kind::invalid, "a region needs a name"};
    }
    Result<std::optional<std::int64_t>> found = findRegion(name);
    if (auto* const failure = std::get_if<Failure>(&found)) {
        return std::move(*failure);
    }
    if (const auto& row = std::get<std::optional<std::int64_t>>(found)) {
        return *row;
    }
    auto made = statement("INSERT INTO regions (name) VALUES (?1)");
    if (auto* const failure = std::get_if<Failure>(&made)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(made);
    use->bind(1, name);
    if (Outcome failure = use->run("could not add the region " + core::Text{name})) {
        return std::move(*failure);
    }
    // SQLite keeps this value for the connection, so it has to be read before anything else is
    // inserted through the same handle.
    return static_cast<std::int64_t>(sqlite3_last_insert_rowid(handle()));
}

// Column 0 is the entry's id and 1 the region's name; the url (6) and the manuscript_id (7) may be
// NULL. A change to entryColumns must be made here too.
StoredEntry entryOfRow(const Statement& statement) {
    return StoredEntry{EntryId{statement.integer(0)},
                       EntryRecord{statement.text(1), statement.text(2), statement.text(3), statement.text(4),
                                   statement.text(5), statement.optionalText(6), statement.optionalText(7)},
                       statement.text(8), statement.text(9)};
}

// The caller binds the parameters first. No rows give an empty list, and an error part way drops
// the rows already read.
Result<std::vector<StoredEntry>> entriesOf(Statement& statement, std::string_view doing) {
    std::vector<StoredEntry> entries;
    for (;;) {
        const int code = statement.step();
        if (code == SQLITE_DONE) {
            return entries;
        }
        if (code != SQLITE_ROW) {
            return statement.failure(code, doing);
        }
        entries.push_back(entryOfRow(statement));
    }
}

// `what` opens the message, so it should read as its subject, as in "a backfill's moment is not an
// ISO 8601 time…".
Result<std::int64_t> momentSeconds(std::string_view moment, std::string_view what) {
    if (const std::optional<std::int64_t> seconds = utcSecondsOf(moment)) {
        return *seconds;
    }
    return Failure{Failure::Kind::invalid,
                   core::Text{what} + " is not an ISO 8601 time with its offset: \"" + core::Text{moment} + "\""};
}

}  // namespace csrc::archive
