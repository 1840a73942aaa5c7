// SPDX-License-Identifier: MIT
#pragma once

// What an Archive holds: its connection and the statements it keeps, with
// the pieces its operations share: how a write is guarded by its
// transaction, how a region is found, how an entry is read from a row.

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "archive/failure.hpp"
#include "archive/records.hpp"
#include "archive/sqlite_handles.hpp"
#include "archive/write_transaction.hpp"

namespace csrc::archive {

class Database {
public:
    explicit Database(Connection connection) : connection_{std::move(connection)}, statements_{connection_.get()} {}

    sqlite3* handle() const { return connection_.get(); }
    Result<StatementCache::Use> statement(std::string_view sql) { return statements_.get(sql); }

    // Runs `write` (giving an Outcome or a Result) as part of the
    // transaction; when it fails, the whole transaction is undone.
    template <class Write>
    auto guarded(WriteTransaction& transaction, Write&& write) -> std::invoke_result_t<Write> {
        if (Outcome unusable = transaction.usable(handle())) {
            return std::move(*unusable);
        }
        auto result = std::forward<Write>(write)();
        if (const Failure* const failure = failureIn(result)) {
            transaction.abort(*failure);
        }
        return result;
    }

    // The region's row; nothing when the archive has never held it.
    Result<std::optional<std::int64_t>> findRegion(std::string_view name);
    // The region's row, made when missing (inside a write transaction).
    Result<std::int64_t> regionRow(std::string_view name);

private:
    static const Failure* failureIn(const Outcome& outcome) { return outcome ? &*outcome : nullptr; }
    template <class Value>
    static const Failure* failureIn(const Result<Value>& result) {
        return std::get_if<Failure>(&result);
    }

    // Declared first, so that the statements are finalised before it closes.
    Connection connection_;
    StatementCache statements_;
};

// The columns every listing of entries selects, from entries e joined with
// regions r, in the order entryOfRow reads them.
inline constexpr std::string_view entryColumns =
    "e.id, r.name, e.identity, e.title, e.date, e.number, e.url, e.manuscript_id, e.first_seen, e.last_seen";
// Newest first: by date (an empty one sorts last), then by first seen.
inline constexpr std::string_view newestFirst = " ORDER BY e.date DESC, e.first_seen_utc DESC, e.id DESC";

StoredEntry entryOfRow(const Statement& statement);

// Every row of a statement selecting entryColumns.
Result<std::vector<StoredEntry>> entriesOf(Statement& statement, std::string_view doing);

// A moment's UTC seconds, or why it is refused.
Result<std::int64_t> momentSeconds(std::string_view moment, std::string_view what);

}  // namespace csrc::archive
