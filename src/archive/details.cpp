// SPDX-License-Identifier: MIT
// The decisions behind the entries: their rows are written anew with every
// reading, inside the caller's transaction, and the search's index of their
// texts and parties with them.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "archive/archive.hpp"
#include "archive/database.hpp"
#include "archive/timestamps.hpp"

namespace csrc::archive {

namespace {

// readDetails turns these names back, and takes anything but "list" as the detail page, so a new
// source needs a name here and a case there.
constexpr std::string_view sourceName(DetailSource source) {
    return source == DetailSource::listContent ? "list" : "detail";
}

// Called before writeDetails, so a decision that is refused has not yet had its old rows deleted.
Outcome checkDetails(const EntryDetails& details) {
    if (details.attempts < 0) {
        return Failure{Failure::Kind::invalid, "a decision's attempts are not negative"};
    }
    // A missing date is accepted; one that is given must be a real calendar date, not just digits
    // in the right places.
    if (details.decisionDate && !isCalendarDate(*details.decisionDate)) {
        return Failure{Failure::Kind::invalid,
                       "a decision's date is not YYYY-MM-DD: \"" + *details.decisionDate + "\""};
    }
    // The kind is compared exactly, capitals included, and one bad party refuses the whole
    // decision.
    for (const DetailParty& party : details.parties) {
        if (party.kind != "company" && party.kind != "person") {
            return Failure{Failure::Kind::invalid, "a party is a company or a person, not \"" + party.kind + "\""};
        }
    }
    return std::nullopt;
}

// For statements whose one parameter is the entry. A DELETE that matches no row succeeds, so the
// first writing of a decision takes the same path as a later one.
Outcome runWith(Database& database, std::string_view sql, std::int64_t entry, std::string_view doing) {
    auto statement = database.statement(sql);
    if (auto* const failure = std::get_if<Failure>(&statement)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(statement);
    use->bind(1, entry);
    return use->run(doing);
}

// `party` is the position of the party the measures belong to, from 1, or 0 for the measures of
// the decision as a whole. The position of a measure starts at 1 again with each call, so a
// measure is told apart by entry, party and position together.
Outcome writeMeasures(Database& database, std::int64_t entry, std::int64_t party,
                      const std::vector<DetailMeasure>& measures) {
    std::int64_t position = 0;
    for (const DetailMeasure& measure : measures) {
        auto insert = database.statement(
            "INSERT INTO detail_measures (entry_id, party, position, kind, amount, ban_term) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        if (auto* const failure = std::get_if<Failure>(&insert)) {
            return std::move(*failure);
        }
        auto& use = std::get<StatementCache::Use>(insert);
        use->bind(1, entry)
            .bind(2, party)
            .bind(3, ++position)
            .bind(4, measure.kind)
            .bindOrNull(5, measure.amount)
            .bindOrNull(6, measure.banTerm);
        if (Outcome failure = use->run("could not keep a decision's measure")) {
            return failure;
        }
    }
    return std::nullopt;
}

// Replaces a decision whole, never merging it with the old one: what `details` leaves out is gone
// afterwards. It writes in several steps and so counts on guarded in saveDetails to undo them all
// when one fails.
Outcome writeDetails(Database& database, std::int64_t entry, const EntryDetails& details, std::int64_t attemptSeconds) {
    // The child rows go with their parent (ON DELETE CASCADE).
    if (Outcome failure =
            runWith(database, "DELETE FROM entry_details WHERE entry_id = ?1", entry, "could not replace a decision")) {
        return failure;
    }
    // The cascade does not cover the index, which is tied to the entry by its rowid alone. Without
    // this delete, a decision that now has neither text nor parties would still be found by its
    // old words.
    if (Outcome failure = runWith(database, "DELETE FROM detail_text WHERE rowid = ?1", entry,
                                  "could not replace a decision's text in the index")) {
        return failure;
    }
    // A plain INSERT is enough because the old row was deleted above. It comes before the parties,
    // measures and attachments, which are the children of this row.
    auto insert = database.statement(
        "INSERT INTO entry_details (entry_id, source, text, fine, confiscation, decision_date, document_number, "
        "failure, attempts, last_attempt, last_attempt_utc) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    if (auto* const failure = std::get_if<Failure>(&insert)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(insert);
    // An absent value is stored as NULL and an empty one as an empty text, so readDetails can give
    // back the same difference; detailsToRetry likewise tells a failed reading by failure not
    // being NULL.
    use->bind(1, entry)
        .bind(2, sourceName(details.source))
        .bindOrNull(3, details.text)
        .bindOrNull(4, details.fine)
        .bindOrNull(5, details.confiscation)
        .bindOrNull(6, details.decisionDate)
        .bindOrNull(7, details.documentNumber)
        .bindOrNull(8, details.failure)
        .bind(9, details.attempts)
        .bind(10, details.lastAttempt)
        .bind(11, attemptSeconds);
    if (Outcome failure = use->run("could not keep a decision")) {
        return failure;
    }
    // Gathered while the parties are written and then put in the index as one text, a name to a
    // line: parties A and B give "A\nB".
    core::Text partyNames;
    std::int64_t position = 0;
    for (const DetailParty& party : details.parties) {
        auto row = database.statement(
            "INSERT INTO detail_parties (entry_id, position, name, kind, role, birth_year, credit_code) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        if (auto* const failure = std::get_if<Failure>(&row)) {
            return std::move(*failure);
        }
        auto& partyUse = std::get<StatementCache::Use>(row);
        // Raises position before it is bound, so the first party gets 1. That leaves 0 free for
        // the measures of the decision itself, and the same number is handed to writeMeasures
        // below.
        partyUse->bind(1, entry)
            .bind(2, ++position)
            .bind(3, party.name)
            .bind(4, party.kind)
            .bindOrNull(5, party.role)
            .bindOrNull(7, party.creditCode);
        // The birth year is a number and not a text, so it is bound apart from the other optional
        // columns.
        if (party.birthYear) {
            partyUse->bind(6, std::int64_t{*party.birthYear});
        } else {
            partyUse->bindNull(6);
        }
        if (Outcome failure = partyUse->run("could not keep a decision's party")) {
            return failure;
        }
        if (Outcome failure = writeMeasures(database, entry, position, party.measures)) {
            return failure;
        }
        partyNames += (partyNames.empty() ? "" : "\n") + party.name;
    }
    // 0 stands for no party; readDetails puts measures with this number into details.measures.
    if (Outcome failure = writeMeasures(database, entry, 0, details.measures)) {
        return failure;
    }
    // Attachments are numbered from 1 on their own, not on from the last party.
    position = 0;
    for (const DetailAttachment& attachment : details.attachments) {
        auto row = database.statement(
            "INSERT INTO detail_attachments (entry_id, position, name, url) VALUES (?1, ?2, ?3, ?4)");
        if (auto* const failure = std::get_if<Failure>(&row)) {
            return std::move(*failure);
        }
        auto& attachmentUse = std::get<StatementCache::Use>(row);
        attachmentUse->bind(1, entry).bind(2, ++position).bind(3, attachment.name).bind(4, attachment.url);
        if (Outcome failure = attachmentUse->run("could not keep a decision's attachment")) {
            return failure;
        }
    }
    // With no text and no party there is nothing to search for, as when a reading gave just a
    // failure. The row in entry_details stays, so the attempt is still counted.
    if (!details.text && details.parties.empty()) {
        return std::nullopt;
    }
    auto indexed = database.statement("INSERT INTO detail_text (rowid, body, parties) VALUES (?1, ?2, ?3)");
    if (auto* const failure = std::get_if<Failure>(&indexed)) {
        return std::move(*failure);
    }
    auto& indexUse = std::get<StatementCache::Use>(indexed);
    // A decision with parties but no text is indexed with an empty body, so it can still be found
    // by its parties' names.
    indexUse->bind(1, entry).bind(2, details.text.value_or(core::Text{})).bind(3, partyNames);
    return indexUse->run("could not index a decision's text");
}

// Entries asked for in one statement: far below SQLite's bound on parameters,
// and few statements for a listing of 100,000 entries.
constexpr std::size_t entriesAStatement = 500;

// Numbers the parameters from 1, as SQLite does: a count of 3 gives "?1, ?2, ?3".
core::Text parameters(std::size_t count) {
    core::Text list;
    for (std::size_t i = 1; i <= count; ++i) {
        list += (i == 1 ? "?" : ", ?") + std::to_string(i);
    }
    return list;
}

// Every row `select` gives of the entries, "WHERE entry_id IN (…)" and
// `order` after it, in statements of entriesAStatement entries.
template <class Row>
Outcome eachRowOf(Database& database, std::string_view select, std::span<const std::int64_t> entries,
                  std::string_view order, std::string_view doing, Row&& row) {
    // 1,200 entries are read as 500, 500 and 200. `order` holds within one statement, not across
    // them. The entries must be distinct: IN ignores a repeat within a statement, but one that
    // falls in a later statement would give its rows a second time, and so double its parties and
    // attachments.
    for (std::size_t start = 0; start < entries.size(); start += entriesAStatement) {
        const std::span<const std::int64_t> some =
            entries.subspan(start, std::min(entriesAStatement, entries.size() - start));
        auto read = database.statement(core::Text{select} + " WHERE entry_id IN (" + parameters(some.size()) + ")" +
                                       core::Text{order});
        if (auto* const failure = std::get_if<Failure>(&read)) {
            return std::move(*failure);
        }
        auto& use = std::get<StatementCache::Use>(read);
        // Spans count from 0 and SQLite's parameters from 1.
        for (std::size_t i = 0; i < some.size(); ++i) {
            use->bind(static_cast<int>(i + 1), some[i]);
        }
        int code = SQLITE_ROW;
        while ((code = use->step()) == SQLITE_ROW) {
            row(*use);
        }
        // The loop ends on any code but a row, so an error must be told here from the end of the
        // rows. By then `row` may have been called for some entries, and the caller has to drop
        // what it gathered.
        if (code != SQLITE_DONE) {
            return use->failure(code, doing);
        }
    }
    return std::nullopt;
}

// One snapshot for a reading's several statements, so that a decision
// written meanwhile by another program is read wholly before or wholly
// after; inside the caller's transaction, that one.
class ReadSnapshot {
public:
    // Autocommit is off while a transaction is open, and SQLite does not nest BEGIN, so in that
    // case none is tried. began_ is true just when the BEGIN was run here and succeeded. A plain
    // BEGIN takes its snapshot at the first read after it.
    explicit ReadSnapshot(sqlite3* db)
        : db_{db}, began_{sqlite3_get_autocommit(db) != 0 && !execute(db, "BEGIN", "could not begin a reading")} {}
    // Ends the transaction if it was begun here, and leaves a caller's alone. If COMMIT fails with
    // the transaction still open, ROLLBACK closes it; otherwise the connection would stay inside
    // it and later reads would keep seeing the old snapshot.
    ~ReadSnapshot() {
        if (began_ && execute(db_, "COMMIT", "could not end a reading") && sqlite3_get_autocommit(db_) == 0) {
            execute(db_, "ROLLBACK", "could not end a reading");
        }
    }
    // A copy would try to end the same transaction a second time.
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    sqlite3* db_;
    bool began_;
};

// What the four statements of readDetails gather for one entry. A party, measure or attachment row
// can also create it, so its presence in the map does not show that there is a decision; `kept`
// does.
struct Reading {
    bool kept = false;  // the decision's own row was read
    EntryDetails details;
    // Runs in step with details.parties: the party at index i has the position at index i. The
    // measures are matched to their parties through it.
    std::vector<std::int64_t> partyPositions;  // of details.parties, ascending
};

// What a reading takes of each decision: its text (else an empty one where
// there is one), its measures.
struct Parts {
    // When false, the text given back shows just whether there is one, and must not be saved again
    // as the decision's text.
    bool texts = true;
    bool measures = true;
};

// The reading of each entry, looked up once for each run of rows of one
// entry, as a table's key gives them.
class Readings {
public:
    explicit Readings(std::size_t entries) { byEntry_.reserve(entries); }
    // Makes an empty Reading for an entry not met before. Rows sorted by entry come in runs, so
    // most lookups end at the comparison with lastEntry_.
    Reading& of(std::int64_t entry) {
        // The null check is needed for the first call, since lastEntry_ starts at 0 and would
        // match an entry 0. Keeping the pointer is sound because an unordered_map does not move
        // its elements when it grows.
        if (last_ == nullptr || lastEntry_ != entry) {
            last_ = &byEntry_[entry];
            lastEntry_ = entry;
        }
        return *last_;
    }
    // To be called last: the map now belongs to the caller, while last_ still points at a Reading
    // in it.
    std::unordered_map<std::int64_t, Reading> taken() { return std::move(byEntry_); }

private:
    std::unordered_map<std::int64_t, Reading> byEntry_;
    std::int64_t lastEntry_ = 0;
    Reading* last_ = nullptr;
};

// The decisions kept of the entries, by entry.
Result<std::unordered_map<std::int64_t, Reading>> readDetails(Database& database, std::span<const std::int64_t> entries,
                                                              Parts parts) {
    // Must stand before the first statement and live until the return, so that all four tables are
    // read from the same state.
    const ReadSnapshot snapshot{database.handle()};
    Readings read{entries.size()};
    // From here on each step runs if none before it has failed, and the first failure is the one
    // returned. Entries without rows in any of the tables do not appear in the map.
    Outcome failure = eachRowOf(
        database,
        core::Text{"SELECT entry_id, source, "} +
            (parts.texts ? "text" : "CASE WHEN text IS NULL THEN NULL ELSE '' END") +
            ", fine, confiscation, decision_date, document_number, failure, attempts, last_attempt FROM entry_details",
        entries, " ORDER BY entry_id", "could not read a decision", [&](const Statement& row) {
            Reading& reading = read.of(row.integer(0));
            reading.kept = true;
            EntryDetails& details = reading.details;
            details.source = row.text(1) == "list" ? DetailSource::listContent : DetailSource::detailPage;
            details.text = row.optionalText(2);
            details.fine = row.optionalText(3);
            details.confiscation = row.optionalText(4);
            details.decisionDate = row.optionalText(5);
            details.documentNumber = row.optionalText(6);
            details.failure = row.optionalText(7);
            details.attempts = row.integer(8);
            details.lastAttempt = row.text(9);
        });
    if (!failure) {
        failure = eachRowOf(
            database, "SELECT entry_id, position, name, kind, role, birth_year, credit_code FROM detail_parties",
            entries, " ORDER BY entry_id, position", "could not read a decision's parties", [&](const Statement& row) {
                Reading& reading = read.of(row.integer(0));
                // The position is kept as stored and in ascending order, thanks to the ORDER BY,
                // which the binary search for the measures depends on.
                reading.partyPositions.push_back(row.integer(1));
                DetailParty party{row.text(2), row.text(3), {}, row.optionalText(4), std::nullopt, row.optionalText(6)};
                if (!row.isNull(5)) {
                    party.birthYear = static_cast<int>(row.integer(5));
                }
                reading.details.parties.push_back(std::move(party));
            });
    }
    // Has to come after the parties: a measure holds just the number of its party, which is looked
    // up among those already read.
    if (!failure && parts.measures) {
        failure = eachRowOf(
            database, "SELECT entry_id, party, kind, amount, ban_term FROM detail_measures", entries,
            " ORDER BY entry_id, party, position", "could not read a decision's measures", [&](const Statement& row) {
                Reading& reading = read.of(row.integer(0));
                DetailMeasure measure{row.text(2), row.optionalText(3), row.optionalText(4)};
                const std::int64_t party = row.integer(1);
                if (party == 0) {
                    reading.details.measures.push_back(std::move(measure));
                    return;
                }
                const auto& positions = reading.partyPositions;
                // With positions 1, 2, 3 and a measure of party 2, the search stops at index 1,
                // which is that party's place in details.parties. A measure whose party has no row
                // is passed over.
                const auto at = std::lower_bound(positions.begin(), positions.end(), party);
                if (at != positions.end() && *at == party) {
                    reading.details.parties[static_cast<std::size_t>(at - positions.begin())].measures.push_back(
                        std::move(measure));
                }
            });
    }
    if (!failure) {
        failure = eachRowOf(
            database, "SELECT entry_id, name, url FROM detail_attachments", entries, " ORDER BY entry_id, position",
            "could not read a decision's attachments", [&](const Statement& row) {
                read.of(row.integer(0)).details.attachments.push_back(DetailAttachment{row.text(1), row.text(2)});
            });
    }
    if (failure) {
        return std::move(*failure);
    }
    return read.taken();
}

}  // namespace

// Both checks come before the first delete. As in the other writes, a refusal undoes the caller's
// whole transaction, not just this decision.
Outcome Archive::saveDetails(WriteTransaction& transaction, EntryId entry, const EntryDetails& details) {
    Database& database = *database_;
    return database.guarded(transaction, [&]() -> Outcome {
        if (Outcome refused = checkDetails(details)) {
            return refused;
        }
        Result<std::int64_t> seconds = momentSeconds(details.lastAttempt, "the moment a decision was read");
        if (auto* const failure = std::get_if<Failure>(&seconds)) {
            return std::move(*failure);
        }
        return writeDetails(database, static_cast<std::int64_t>(entry), details, std::get<std::int64_t>(seconds));
    });
}

// Reads the decision with its text and all its measures, through a span over the one local id,
// which outlives the call.
Result<std::optional<EntryDetails>> Archive::detailsOf(EntryId entry) {
    const std::int64_t row = static_cast<std::int64_t>(entry);
    auto read = readDetails(*database_, std::span<const std::int64_t>{&row, 1}, Parts{});
    if (auto* const failure = std::get_if<Failure>(&read)) {
        return std::move(*failure);
    }
    auto& byEntry = std::get<std::unordered_map<std::int64_t, Reading>>(read);
    const auto found = byEntry.find(row);
    // An entry never read and one with stray child rows but no row of its own both come back as an
    // empty optional, not as a failure.
    if (found == byEntry.end() || !found->second.kept) {
        return std::optional<EntryDetails>{};
    }
    return std::optional<EntryDetails>{std::move(found->second.details)};
}

// The result has one place for each entry asked for, in the same order, repeats included; it is
// empty where no decision is kept. Texts are not read: a decision that has one comes back with an
// empty text.
Result<std::vector<std::optional<EntryDetails>>> Archive::detailsOfEach(std::span<const EntryId> entries,
                                                                        Measures measures) {
    std::vector<std::int64_t> rows;
    rows.reserve(entries.size());
    std::unordered_map<std::int64_t, std::size_t> firstAt;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto row = static_cast<std::int64_t>(entries[i]);
        // Keeps one id for each entry, which eachRowOf needs, and the place where it was first
        // asked for. Entries 7, 3, 7 give the rows 7, 3 and the first places 0 and 1.
        if (firstAt.emplace(row, i).second) {
            rows.push_back(row);
        }
    }
    // In the order of the tables' keys, each page of them is read once.
    std::sort(rows.begin(), rows.end());
    auto read = readDetails(*database_, rows, Parts{false, measures == Measures::read});
    if (auto* const failure = std::get_if<Failure>(&read)) {
        return std::move(*failure);
    }
    auto& byEntry = std::get<std::unordered_map<std::int64_t, Reading>>(read);
    std::vector<std::optional<EntryDetails>> details(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto row = static_cast<std::int64_t>(entries[i]);
        // The decision is moved out of the map at its first place, so a repeat has to copy it from
        // there. That place is always filled by then, as it comes earlier: with 7, 3, 7, place 2
        // is copied from place 0.
        if (const std::size_t first = firstAt.at(row); first != i) {
            details[i] = details[first];
        } else if (const auto found = byEntry.find(row); found != byEntry.end() && found->second.kept) {
            details[i] = std::move(found->second.details);
        }
    }
    return details;
}

// The bound is exclusive: 3 gives decisions with up to 2 attempts. Entries that have no decision
// row are left out by the join; decisionsNeverRead finds those among them that have a url on a
// given site.
Result<std::vector<StoredEntry>> Archive::detailsToRetry(std::int64_t belowAttempts) {
    auto listing = database_->statement("SELECT " + core::Text{entryColumns} +
                                        " FROM entries e JOIN regions r ON r.id = e.region_id "
                                        "JOIN entry_details d ON d.entry_id = e.id "
                                        "WHERE d.failure IS NOT NULL AND d.attempts < ?1" +
                                        core::Text{newestFirst});
    if (auto* const failure = std::get_if<Failure>(&listing)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(listing);
    use->bind(1, belowAttempts);
    return entriesOf(*use, "could not read the decisions to read again");
}

// Gives the newest entries of one site that have no decision row at all; a reading that failed but
// was saved does have one, and so is not listed. No regions means all of them.
Result<std::vector<StoredEntry>> Archive::decisionsNeverRead(std::string_view siteHost,
                                                             std::span<const core::Text> regions, std::size_t limit) {
    core::Text regionClause;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        // ?1 and ?2 are taken by the site and the limit, so the regions start at ?3: two of them
        // give " AND r.name IN (?3, ?4)". The names themselves are bound below and never become
        // part of the SQL.
        regionClause += (i == 0 ? " AND r.name IN (?" : ", ?") + std::to_string(i + 3);
    }
    if (!regions.empty()) {
        regionClause += ")";
    }
    // siteHost is to be given as the url begins, without a slash at its end. With 20 characters,
    // the first 21 of the url must be those and a slash, so a longer host that merely starts the
    // same does not match.
    auto listing = database_->statement("SELECT " + core::Text{entryColumns} +
                                        " FROM entries e JOIN regions r ON r.id = e.region_id "
                                        "WHERE e.url IS NOT NULL AND substr(e.url, 1, length(?1) + 1) = ?1 || '/' "
                                        "AND NOT EXISTS (SELECT 1 FROM entry_details d WHERE d.entry_id = e.id)" +
                                        regionClause + core::Text{newestFirst} + " LIMIT ?2");
    if (auto* const failure = std::get_if<Failure>(&listing)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(listing);
    use->bind(1, siteHost);
    // A size_t can exceed what SQLite's integer holds. Cast as it is, it would turn negative,
    // which SQLite takes as no limit, so it is capped first; a limit of 0 gives no entries.
    use->bind(2, static_cast<std::int64_t>(std::min<std::size_t>(limit, std::numeric_limits<std::int64_t>::max())));
    // Must use the same offset of 3 as the clause built above.
    for (std::size_t i = 0; i < regions.size(); ++i) {
        use->bind(static_cast<int>(i + 3), regions[i]);
    }
    return entriesOf(*use, "could not read the entries whose decisions were never read");
}

}  // namespace csrc::archive
