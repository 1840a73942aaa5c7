// SPDX-License-Identifier: MIT
// How far the reading of each region's whole list has come, and what the
// archive holds of each list against what its service reports.
#include "archive/archive.hpp"
#include "archive/database.hpp"

namespace csrc::archive {

namespace {

// From the columns next_page, reported_total, pages_read, finished, updated
// starting at `first`.
BackfillProgress progressOfRow(const Statement& statement, int first) {
    // The columns are read by place, so a select using this must list the five in this order
    // without a gap: backfillProgress starts at 0, while coverage starts at 3 and so has updated
    // in column 7. A NULL reported_total becomes an empty optional, which keeps "not reported"
    // apart from a total of 0.
    return BackfillProgress{
        statement.integer(first),
        statement.isNull(first + 1) ? std::nullopt : std::optional<std::int64_t>{statement.integer(first + 1)},
        statement.integer(first + 2), statement.integer(first + 3) != 0, statement.text(first + 4)};
}

Outcome checkProgress(const BackfillProgress& progress) {
    // A total that was not reported passes, and so does one of 0; whether finished agrees with the
    // counts is not looked at.
    if (progress.nextPage < 1 || progress.pagesRead < 0 || (progress.reportedTotal && *progress.reportedTotal < 0)) {
        return Failure{Failure::Kind::invalid, "a backfill's next page counts from 1 and its counts are not negative"};
    }
    return std::nullopt;
}

}  // namespace

// Gives an empty optional both for a region the archive has no row for and for one whose backfill
// was never saved: the inner join yields no row in either case.
Result<std::optional<BackfillProgress>> Archive::backfillProgress(std::string_view region) {
    auto read = database_->statement(
        "SELECT b.next_page, b.reported_total, b.pages_read, b.finished, b.updated FROM backfill b "
        "JOIN regions r ON r.id = b.region_id WHERE r.name = ?1");
    if (auto* const failure = std::get_if<Failure>(&read)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(read);
    use->bind(1, region);
    const int code = use->step();
    if (code == SQLITE_ROW) {
        return std::optional<BackfillProgress>{progressOfRow(*use, 0)};
    }
    if (code != SQLITE_DONE) {
        return use->failure(code, "could not read the backfill of " + core::Text{region});
    }
    return std::optional<BackfillProgress>{};
}

// Any refusal in here, even of a bad argument, goes back through guarded and so undoes what the
// caller wrote earlier in the same transaction.
Outcome Archive::saveBackfillProgress(WriteTransaction& transaction, std::string_view region,
                                      const BackfillProgress& progress) {
    Database& database = *database_;
    return database.guarded(transaction, [&]() -> Outcome {
        if (Outcome refused = checkProgress(progress)) {
            return refused;
        }
        Result<std::int64_t> seconds = momentSeconds(progress.updated, "a backfill's moment");
        if (auto* const failure = std::get_if<Failure>(&seconds)) {
            return std::move(*failure);
        }
        // This adds the region when it is new, so saving progress is enough for coverage to list
        // it, with a count of 0 entries.
        Result<std::int64_t> row = database.regionRow(region);
        if (auto* const failure = std::get_if<Failure>(&row)) {
            return std::move(*failure);
        }
        // The conflict on region_id keeps one row a region, and a later save replaces all its
        // values instead of adding to them: pages_read must be the new total, not the pages read
        // since the last save.
        auto save = database.statement(
            "INSERT INTO backfill (region_id, next_page, reported_total, pages_read, finished, updated, updated_utc) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (region_id) DO UPDATE SET "
            "next_page = excluded.next_page, reported_total = excluded.reported_total, "
            "pages_read = excluded.pages_read, finished = excluded.finished, updated = excluded.updated, "
            "updated_utc = excluded.updated_utc");
        if (auto* const failure = std::get_if<Failure>(&save)) {
            return std::move(*failure);
        }
        auto& use = std::get<StatementCache::Use>(save);
        use->bind(1, std::get<std::int64_t>(row)).bind(2, progress.nextPage);
        if (progress.reportedTotal) {
            use->bind(3, *progress.reportedTotal);
        } else {
            // An absent total overwrites one saved before with NULL, since the update takes
            // excluded.reported_total as it is.
            use->bindNull(3);
        }
        use->bind(4, progress.pagesRead)
            .bind(5, std::int64_t{progress.finished ? 1 : 0})
            .bind(6, progress.updated)
            .bind(7, std::get<std::int64_t>(seconds));
        return use->run("could not save the backfill of " + core::Text{region});
    });
}

// The left join keeps regions with no backfill row, and the count is a subquery of its own, so a
// region without entries is listed with 0.
Result<std::vector<RegionCoverage>> Archive::coverage() {
    auto read = database_->statement(
        "SELECT r.name, (SELECT count(*) FROM entries e WHERE e.region_id = r.id), b.region_id IS NOT NULL, "
        "b.next_page, b.reported_total, b.pages_read, b.finished, b.updated FROM regions r "
        "LEFT JOIN backfill b ON b.region_id = r.id ORDER BY r.id");
    if (auto* const failure = std::get_if<Failure>(&read)) {
        return std::move(*failure);
    }
    auto& use = std::get<StatementCache::Use>(read);
    std::vector<RegionCoverage> regions;
    for (;;) {
        const int code = use->step();
        if (code == SQLITE_DONE) {
            return regions;
        }
        if (code != SQLITE_ROW) {
            return use->failure(code, "could not read the archive's coverage");
        }
        // Column 2 tells whether a backfill row was joined. Without one, columns 3 to 7 are all
        // NULL and must not be read as progress.
        regions.push_back(RegionCoverage{use->text(0), use->integer(1),
                                         use->integer(2) != 0 ? std::optional{progressOfRow(*use, 3)} : std::nullopt});
    }
}

}  // namespace csrc::archive
