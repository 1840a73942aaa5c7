// SPDX-License-Identifier: MIT
// Search and count: one statement made from the filters a query has, every
// value of the query bound as a parameter.
#include <algorithm>
#include <limits>
#include <variant>

#include "archive/archive.hpp"
#include "archive/database.hpp"
#include "archive/query_text.hpp"
#include "archive/timestamps.hpp"

namespace csrc::archive {

namespace {

// Turns a SearchQuery into SQL text and a matching list of values, then runs it either for the
// entries or for their number. filtersOf checks the query and fills a Filters, whose clauses name
// parameters by their place in its values. statementOf puts the clauses into the SELECT and binds
// the values by the same places, so clause text and values must grow together. Archive::search and
// Archive::count share both steps and differ in columns, order and limit. A Failure from either
// step is handed on before anything runs.
struct Filters {
    bool scans = false;                                          // a short text, found by reading every entry
    core::Text where;                                            // " AND …" for each filter
    std::vector<std::variant<core::Text, std::int64_t>> values;  // ?1, ?2, … in order
};

// The placeholder's number is the list's size after the push, so the first value is ?1 and the
// third ?3. Being numbered, a returned placeholder may be written several times in the SQL while
// its value is bound once.
core::Text nextParameter(Filters& filters, std::variant<core::Text, std::int64_t> value) {
    filters.values.push_back(std::move(value));
    return "?" + std::to_string(filters.values.size());
}

// An indexed text, two regions and a from date give ?1 for the phrase, ?2 and ?3 for the regions
// and ?4 for the date. A query with nothing set leaves both the clauses and the values empty,
// which selects every entry that has a region.
Result<Filters> filtersOf(const SearchQuery& query) {
    // An empty date means no bound on that side. The form matters because the SQL compares dates
    // as text, which orders them rightly only when year, month and day have fixed widths.
    for (const core::Text* const date : {&query.from, &query.to}) {
        if (!date->empty() && !isCalendarDate(*date)) {
            return Failure{Failure::Kind::invalid, "a search's dates are YYYY-MM-DD, not \"" + *date + "\""};
        }
    }
    const std::string_view text = trimmedSearchText(query.text);
    if (text.find('\0') != std::string_view::npos) {
        return Failure{Failure::Kind::invalid, "a search's text holds a NUL character"};
    }
    Filters filters;
    // Length is counted in characters, not bytes, and picks the way of matching: from
    // shortestIndexedText up the full-text tables answer, and below it LIKE compares the columns
    // themselves. Either way one parameter serves every place the text is looked for.
    if (characterCount(text) >= shortestIndexedText) {
        const core::Text phrase = nextParameter(filters, ftsPhrase(text));
        filters.where += " AND (e.id IN (SELECT rowid FROM entry_text WHERE entry_text MATCH " + phrase +
                         ") OR e.id IN (SELECT rowid FROM detail_text WHERE detail_text MATCH " + phrase + "))";
    } else if (!text.empty()) {
        // statementOf reads this flag to keep the date index out of the plan.
        filters.scans = true;
        const core::Text pattern = nextParameter(filters, likeContaining(text));
        filters.where += " AND (e.title LIKE " + pattern + " ESCAPE '\\' OR e.number LIKE " + pattern +
                         " ESCAPE '\\' OR e.id IN (SELECT rowid FROM detail_text WHERE body LIKE " + pattern +
                         " ESCAPE '\\' OR parties LIKE " + pattern + " ESCAPE '\\'))";
    }
    if (!query.regions.empty()) {
        filters.where += " AND r.name IN (";
        for (std::size_t i = 0; i < query.regions.size(); ++i) {
            filters.where += (i == 0 ? "" : ", ") + nextParameter(filters, query.regions[i]);
        }
        filters.where += ")";
    }
    if (!query.from.empty()) {
        // Undated entries hold an empty date and are left out as soon as either bound is set. The
        // upper bound depends on the extra test, since '' sorts before every date and would pass
        // e.date <= '2026-12-18'.
        filters.where += " AND e.date <> '' AND e.date >= " + nextParameter(filters, query.from);
    }
    if (!query.to.empty()) {
        filters.where += " AND e.date <> '' AND e.date <= " + nextParameter(filters, query.to);
    }
    return filters;
}

// The statement over entries e and regions r with the filters' clauses,
// their values bound.
Result<Statement> statementOf(sqlite3* db, const Filters& filters, std::string_view columns, std::string_view tail) {
    // A scan reads every row anyway: in table order then sorted, rather
    // than through the date index, whose order costs a lookup a row.
    const core::Text sql = "SELECT " + core::Text{columns} + " FROM entries AS e" +
                           (filters.scans ? " NOT INDEXED" : "") + " JOIN regions r ON r.id = e.region_id WHERE 1" +
                           filters.where + core::Text{tail};
    Result<Statement> prepared = Statement::prepare(db, sql);
    if (auto* const statement = std::get_if<Statement>(&prepared)) {
        for (std::size_t i = 0; i < filters.values.size(); ++i) {
            // The list counts from 0 and SQLite's parameters from 1. The visit picks the text or
            // the integer overload of bind; a bind that fails is kept in the statement and comes
            // out of its first step.
            std::visit([&](const auto& value) { statement->bind(static_cast<int>(i + 1), value); }, filters.values[i]);
        }
    }
    return prepared;
}

}  // namespace

Result<std::vector<StoredEntry>> Archive::search(const SearchQuery& query) {
    Result<Filters> filters = filtersOf(query);
    if (auto* const failure = std::get_if<Failure>(&filters)) {
        return std::move(*failure);
    }
    Filters& made = std::get<Filters>(filters);
    core::Text tail{newestFirst};
    if (query.limit) {
        // A limit above the largest int64 would turn negative in the cast, and SQLite takes a
        // negative LIMIT as no limit. A limit of 0 stays 0 and gives no entries.
        const auto limit = std::min<std::size_t>(*query.limit, std::numeric_limits<std::int64_t>::max());
        // The limit joins the filters' values before statementOf binds them, so it takes the next
        // free number: after three filter values it is ?4.
        tail += " LIMIT " + nextParameter(made, static_cast<std::int64_t>(limit));
    }
    Result<Statement> prepared = statementOf(database_->handle(), made, entryColumns, tail);
    if (auto* const failure = std::get_if<Failure>(&prepared)) {
        return std::move(*failure);
    }
    return entriesOf(std::get<Statement>(prepared), "could not search the archive");
}

// The query's limit is not applied here, so the count can be larger than the number of entries
// search returns for the same query.
Result<std::size_t> Archive::count(const SearchQuery& query) {
    Result<Filters> filters = filtersOf(query);
    if (auto* const failure = std::get_if<Failure>(&filters)) {
        return std::move(*failure);
    }
    Result<Statement> prepared = statementOf(database_->handle(), std::get<Filters>(filters), "count(*)", "");
    if (auto* const failure = std::get_if<Failure>(&prepared)) {
        return std::move(*failure);
    }
    Statement& statement = std::get<Statement>(prepared);
    const int code = statement.step();
    // count(*) gives one row even when nothing matches, so any code other than SQLITE_ROW, a
    // failed binding included, is a failure and not a count of zero.
    if (code != SQLITE_ROW) {
        return statement.failure(code, "could not count the archive's entries");
    }
    return static_cast<std::size_t>(statement.integer(0));
}

}  // namespace csrc::archive
