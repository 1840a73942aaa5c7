// SPDX-License-Identifier: MIT
// The decisions behind the entries: their rows are written anew with every
// reading, inside the caller's transaction, and the search's index of their
// texts and parties with them.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "archive/archive.hpp"
#include "archive/database.hpp"
#include "archive/timestamps.hpp"

namespace csrc::archive {

namespace {

constexpr std::string_view sourceName(DetailSource source) {
    return source == DetailSource::listContent ? "list" : "detail";
}

Outcome checkDetails(const EntryDetails& details) {
    if (details.attempts < 0) {
        return Failure{Failure::Kind::invalid, "a decision's attempts are not negative"};
    }
    if (details.decisionDate && !isCalendarDate(*details.decisionDate)) {
        return Failure{Failure::Kind::invalid,
                       "a decision's date is not YYYY-MM-DD: \"" + *details.decisionDate + "\""};
    }
    for (const DetailParty& party : details.parties) {
        if (party.kind != "company" && party.kind != "person") {
            return Failure{Failure::Kind::invalid, "a party is a company or a person, not \"" + party.kind + "\""};
        }
    }
    return std::nullopt;
}

Outcome runWith(Database& database, std::string_view sql, std::int64_t entry, std::string_view doing) {
    auto statement = database.statement(sql);
    if (auto* const failure = std::get_if<Failure>(&statement)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(statement);
    use->bind(1, entry);
    return use->run(doing);
}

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

Outcome writeDetails(Database& database, std::int64_t entry, const EntryDetails& details, std::int64_t attemptSeconds) {
    // The child rows go with their parent (ON DELETE CASCADE).
    if (Outcome failure =
            runWith(database, "DELETE FROM entry_details WHERE entry_id = ?1", entry, "could not replace a decision")) {
        return failure;
    }
    if (Outcome failure = runWith(database, "DELETE FROM detail_text WHERE rowid = ?1", entry,
                                  "could not replace a decision's text in the index")) {
        return failure;
    }
    auto insert = database.statement(
        "INSERT INTO entry_details (entry_id, source, text, fine, confiscation, decision_date, document_number, "
        "failure, attempts, last_attempt, last_attempt_utc) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    if (auto* const failure = std::get_if<Failure>(&insert)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(insert);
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
    core::Text partyNames;
    std::int64_t position = 0;
    for (const DetailParty& party : details.parties) {
        auto row =
            database.statement("INSERT INTO detail_parties (entry_id, position, name, kind) VALUES (?1, ?2, ?3, ?4)");
        if (auto* const failure = std::get_if<Failure>(&row)) {
            return std::move(*failure);
        }
        auto& partyUse = std::get<StatementCache::Use>(row);
        partyUse->bind(1, entry).bind(2, ++position).bind(3, party.name).bind(4, party.kind);
        if (Outcome failure = partyUse->run("could not keep a decision's party")) {
            return failure;
        }
        if (Outcome failure = writeMeasures(database, entry, position, party.measures)) {
            return failure;
        }
        partyNames += (partyNames.empty() ? "" : "\n") + party.name;
    }
    if (Outcome failure = writeMeasures(database, entry, 0, details.measures)) {
        return failure;
    }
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
    if (!details.text && details.parties.empty()) {
        return std::nullopt;
    }
    auto indexed = database.statement("INSERT INTO detail_text (rowid, body, parties) VALUES (?1, ?2, ?3)");
    if (auto* const failure = std::get_if<Failure>(&indexed)) {
        return std::move(*failure);
    }
    auto& indexUse = std::get<StatementCache::Use>(indexed);
    indexUse->bind(1, entry).bind(2, details.text.value_or(core::Text{})).bind(3, partyNames);
    return indexUse->run("could not index a decision's text");
}

Result<std::vector<DetailMeasure>> measuresOf(Database& database, std::int64_t entry, std::int64_t party) {
    auto read = database.statement(
        "SELECT kind, amount, ban_term FROM detail_measures WHERE entry_id = ?1 AND party = ?2 ORDER BY position");
    if (auto* const failure = std::get_if<Failure>(&read)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(read);
    use->bind(1, entry).bind(2, party);
    std::vector<DetailMeasure> measures;
    int code = SQLITE_ROW;
    while ((code = use->step()) == SQLITE_ROW) {
        measures.push_back(DetailMeasure{use->text(0), use->optionalText(1), use->optionalText(2)});
    }
    if (code != SQLITE_DONE) {
        return use->failure(code, "could not read a decision's measures");
    }
    return measures;
}

}  // namespace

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

Result<std::optional<EntryDetails>> Archive::detailsOf(EntryId entry) {
    Database& database = *database_;
    const auto row = static_cast<std::int64_t>(entry);
    EntryDetails details;
    {
        auto read = database.statement(
            "SELECT source, text, fine, confiscation, decision_date, document_number, failure, attempts, "
            "last_attempt FROM entry_details WHERE entry_id = ?1");
        if (auto* const failure = std::get_if<Failure>(&read)) {
            return std::move(*failure);
        }
        auto& use = std::get<StatementCache::Use>(read);
        use->bind(1, row);
        const int code = use->step();
        if (code == SQLITE_DONE) {
            return std::optional<EntryDetails>{};
        }
        if (code != SQLITE_ROW) {
            return use->failure(code, "could not read a decision");
        }
        details.source = use->text(0) == "list" ? DetailSource::listContent : DetailSource::detailPage;
        details.text = use->optionalText(1);
        details.fine = use->optionalText(2);
        details.confiscation = use->optionalText(3);
        details.decisionDate = use->optionalText(4);
        details.documentNumber = use->optionalText(5);
        details.failure = use->optionalText(6);
        details.attempts = use->integer(7);
        details.lastAttempt = use->text(8);
    }
    {
        auto read =
            database.statement("SELECT position, name, kind FROM detail_parties WHERE entry_id = ?1 ORDER BY position");
        if (auto* const failure = std::get_if<Failure>(&read)) {
            return std::move(*failure);
        }
        auto& use = std::get<StatementCache::Use>(read);
        use->bind(1, row);
        std::vector<std::int64_t> positions;
        int code = SQLITE_ROW;
        while ((code = use->step()) == SQLITE_ROW) {
            positions.push_back(use->integer(0));
            details.parties.push_back(DetailParty{use->text(1), use->text(2), {}});
        }
        if (code != SQLITE_DONE) {
            return use->failure(code, "could not read a decision's parties");
        }
        use->reset();
        for (std::size_t i = 0; i < positions.size(); ++i) {
            Result<std::vector<DetailMeasure>> measures = measuresOf(database, row, positions[i]);
            if (auto* const failure = std::get_if<Failure>(&measures)) {
                return std::move(*failure);
            }
            details.parties[i].measures = std::move(std::get<std::vector<DetailMeasure>>(measures));
        }
    }
    Result<std::vector<DetailMeasure>> own = measuresOf(database, row, 0);
    if (auto* const failure = std::get_if<Failure>(&own)) {
        return std::move(*failure);
    }
    details.measures = std::move(std::get<std::vector<DetailMeasure>>(own));
    auto read = database.statement("SELECT name, url FROM detail_attachments WHERE entry_id = ?1 ORDER BY position");
    if (auto* const failure = std::get_if<Failure>(&read)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(read);
    use->bind(1, row);
    int code = SQLITE_ROW;
    while ((code = use->step()) == SQLITE_ROW) {
        details.attachments.push_back(DetailAttachment{use->text(0), use->text(1)});
    }
    if (code != SQLITE_DONE) {
        return use->failure(code, "could not read a decision's attachments");
    }
    return std::optional<EntryDetails>{std::move(details)};
}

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

Result<std::vector<StoredEntry>> Archive::decisionsNeverRead(std::string_view siteHost,
                                                             std::span<const core::Text> regions, std::size_t limit) {
    core::Text regionClause;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        regionClause += (i == 0 ? " AND r.name IN (?" : ", ?") + std::to_string(i + 3);
    }
    if (!regions.empty()) {
        regionClause += ")";
    }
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
    use->bind(2, static_cast<std::int64_t>(std::min<std::size_t>(limit, std::numeric_limits<std::int64_t>::max())));
    for (std::size_t i = 0; i < regions.size(); ++i) {
        use->bind(static_cast<int>(i + 3), regions[i]);
    }
    return entriesOf(*use, "could not read the entries whose decisions were never read");
}

}  // namespace csrc::archive
