// SPDX-License-Identifier: MIT
// The entries each channel has still to be given, and those it was given.
#include "archive/archive.hpp"
#include "archive/database.hpp"

namespace csrc::archive {

namespace {

// Runs `sql` once for each entry, with ?1 the entry, ?2 the channel, ?3 and
// ?4 the moment as written and in UTC seconds.
Outcome forEachEntry(Database& database, std::span<const EntryId> entries, std::string_view channel,
                     std::string_view at, std::string_view sql, std::string_view doing) {
    // The channel and the moment are checked before the loop, so they are refused even when there
    // are no entries; an empty list with good values succeeds and writes nothing.
    if (channel.empty()) {
        return Failure{Failure::Kind::invalid, "a delivery needs a channel"};
    }
    Result<std::int64_t> seconds = momentSeconds(at, "the moment of a delivery");
    if (auto* const failure = std::get_if<Failure>(&seconds)) {
        return std::move(*failure);
    }
    auto prepared = database.statement(sql);
    if (auto* const failure = std::get_if<Failure>(&prepared)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(prepared);
    // One prepared statement serves all the entries. The first failure ends the loop, and the rows
    // written before it are undone by guarded, in which both callers run this.
    for (const EntryId entry : entries) {
        use->bind(1, static_cast<std::int64_t>(entry))
            .bind(2, channel)
            .bind(3, at)
            .bind(4, std::get<std::int64_t>(seconds));
        Outcome failure = use->run(doing);
        // SQLite does not let a statement that has been stepped be bound again before it is reset.
        // The outcome is already held in `failure`, so resetting first does not lose it.
        use->reset();
        if (failure) {
            // With the channel and the moment already checked, an invalid from the statement is
            // put down to the entry's id. For entry 42 the message becomes "could not make an
            // entry pending: the archive holds no entry 42".
            if (failure->kind == Failure::Kind::invalid) {
                failure->why = core::Text{doing} + ": the archive holds no entry " +
                               std::to_string(static_cast<std::int64_t>(entry));
            }
            return failure;
        }
    }
    return std::nullopt;
}

}  // namespace

// An entry that already has a row for the channel is left as it is: one still pending keeps its
// first pending_since, and one delivered does not become pending again. Repeating a call, or an
// entry within it, therefore changes nothing.
Outcome Archive::addPending(WriteTransaction& transaction, std::span<const EntryId> entries, std::string_view channel,
                            std::string_view at) {
    Database& database = *database_;
    return database.guarded(transaction, [&] {
        return forEachEntry(database, entries, channel, at,
                            "INSERT INTO deliveries (entry_id, channel, pending_since, pending_since_utc) "
                            "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (entry_id, channel) DO NOTHING",
                            "could not make an entry pending");
    });
}

Outcome Archive::markDelivered(WriteTransaction& transaction, std::span<const EntryId> entries,
                               std::string_view channel, std::string_view at) {
    Database& database = *database_;
    // An entry given on a channel it was not pending for is recorded as
    // delivered too, so that it is not made pending for it afterwards.
    return database.guarded(transaction, [&] {
        // A new row takes the moment as both pending_since and delivered. A pending row gets its
        // delivered moment and keeps its pending_since. A row already delivered fails the WHERE
        // and keeps its first moment.
        return forEachEntry(database, entries, channel, at,
                            "INSERT INTO deliveries (entry_id, channel, pending_since, pending_since_utc, delivered, "
                            "delivered_utc) VALUES (?1, ?2, ?3, ?4, ?3, ?4) ON CONFLICT (entry_id, channel) "
                            "DO UPDATE SET delivered = excluded.delivered, delivered_utc = excluded.delivered_utc "
                            "WHERE delivered IS NULL",
                            "could not mark an entry delivered");
    });
}

// A row without a delivered moment is what counts as pending. A channel with no rows gives an
// empty list, not a failure.
Result<std::vector<StoredEntry>> Archive::pendingEntries(std::string_view channel) {
    auto listing = database_->statement(
        "SELECT " + core::Text{entryColumns} +
        " FROM deliveries d JOIN entries e ON e.id = d.entry_id JOIN regions r ON r.id = e.region_id "
        "WHERE d.channel = ?1 AND d.delivered IS NULL" +
        core::Text{newestFirst});
    if (auto* const failure = std::get_if<Failure>(&listing)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(listing);
    use->bind(1, channel);
    return entriesOf(*use, "could not read the entries pending for " + core::Text{channel});
}

}  // namespace csrc::archive
