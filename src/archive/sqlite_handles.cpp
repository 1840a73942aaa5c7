// SPDX-License-Identifier: MIT
#include "archive/sqlite_handles.hpp"

#include <limits>
#include <utility>

namespace csrc::archive {

// Wraps SQLite's calls so that result codes become Failure values and statement handles have an
// owner. A Statement is prepared, bound, stepped and read; a binding error is held back until
// step, which lets binds be chained without a check after each. StatementCache keeps prepared
// statements by their SQL text and lends them out as a Use, whose end resets the statement for the
// next borrower. execute takes the shorter way for SQL without parameters or wanted rows. Failures
// from all of these get their kind from failureOf.
Failure failureOf(sqlite3* db, int code, std::string_view doing) {
    Failure::Kind kind = Failure::Kind::failed;
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xFF is 5, SQLITE_BUSY. Codes without a case of their own keep the kind failed.
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            kind = Failure::Kind::busy;
            break;
        case SQLITE_FULL:
            kind = Failure::Kind::full;
            break;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            kind = Failure::Kind::damaged;
            break;
        case SQLITE_CONSTRAINT:
        case SQLITE_RANGE:
        case SQLITE_TOOBIG:
            kind = Failure::Kind::invalid;
            break;
        default:
            break;
    }
    // The connection's message is the latest call's, which is this one's
    // unless the code came from elsewhere; the code's own text then stands.
    const char* message = db != nullptr && sqlite3_extended_errcode(db) == code ? sqlite3_errmsg(db) : nullptr;
    return Failure{kind, core::Text{doing} + ": " + (message != nullptr ? message : sqlite3_errstr(code))};
}

Result<Statement> Statement::prepare(sqlite3* db, std::string_view sql, bool persistent) {
    // SQLite takes the length as an int, so a longer text must be refused before the cast below.
    if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return Failure{Failure::Kind::invalid, "a statement too long for SQLite"};
    }
    sqlite3_stmt* handle = nullptr;
    const int code = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                        persistent ? SQLITE_PREPARE_PERSISTENT : 0U, &handle, nullptr);
    // The handle gets its owner before the code is looked at, so every way out of here finalizes
    // it. After an error SQLite leaves it null, which the owner ignores.
    Statement statement{handle};
    if (code != SQLITE_OK) {
        return failureOf(db, code, "could not prepare a statement");
    }
    return statement;
}

// Keeps the first error only; later binds, whether they work or fail, do not replace it. It stays
// until reset.
void Statement::noteBinding(int code) {
    if (code != SQLITE_OK && bindingError_ == SQLITE_OK) {
        bindingError_ = code;
    }
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT: SQLite copies the text, so the caller's may go.
    noteBinding(sqlite3_bind_text64(handle_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    noteBinding(sqlite3_bind_int64(handle_.get(), index, value));
    return *this;
}

Statement& Statement::bindOrNull(int index, const std::optional<core::Text>& text) {
    return text ? bind(index, std::string_view{*text}) : bindNull(index);
}

Statement& Statement::bindNull(int index) {
    noteBinding(sqlite3_bind_null(handle_.get(), index));
    return *this;
}

// After a failed binding SQLite is not called at all, so a statement never runs with a parameter
// silently left NULL by that failure. Each further step gives the same error until reset.
int Statement::step() {
    if (bindingError_ != SQLITE_OK) {
        return bindingError_;
    }
    return sqlite3_step(handle_.get());
}

Outcome Statement::run(std::string_view doing) {
    int code = SQLITE_ROW;
    // Rows that do come are stepped over unread. A binding error is not SQLITE_ROW, so it ends the
    // loop at the first step.
    while (code == SQLITE_ROW) {
        code = step();
    }
    if (code != SQLITE_DONE) {
        return failure(code, doing);
    }
    return std::nullopt;
}

// NULL comes back as empty text; optionalText tells the two apart.
core::Text Statement::text(int column) const {
    const unsigned char* const value = sqlite3_column_text(handle_.get(), column);
    if (value == nullptr) {
        return {};
    }
    // The byte count is asked for after sqlite3_column_text, which may convert the value to UTF-8
    // and change its length. Using the count keeps text after an embedded NUL.
    return core::Text{reinterpret_cast<const char*>(value),
                      static_cast<std::size_t>(sqlite3_column_bytes(handle_.get(), column))};
}

std::optional<core::Text> Statement::optionalText(int column) const {
    // The type is asked for before the text is read, since SQLite leaves the reported type
    // undefined after a conversion.
    if (isNull(column)) {
        return std::nullopt;
    }
    return text(column);
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(handle_.get(), column); }

bool Statement::isNull(int column) const { return sqlite3_column_type(handle_.get(), column) == SQLITE_NULL; }

// sqlite3_reset alone keeps the old bindings, so they are cleared as well, and the remembered
// error goes with them.
void Statement::reset() {
    sqlite3_reset(handle_.get());
    sqlite3_clear_bindings(handle_.get());
    bindingError_ = SQLITE_OK;
}

Failure Statement::failure(int code, std::string_view doing) const {
    return failureOf(sqlite3_db_handle(handle_.get()), code, doing);
}

// A statement that fails to prepare is not kept, so the next call tries again. Each SQL text has
// one statement: two Uses of the same text must not overlap, or the end of one resets the other
// midway.
Result<StatementCache::Use> StatementCache::get(std::string_view sql) {
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        Result<Statement> prepared = Statement::prepare(db_, sql, true);
        if (auto* const failure = std::get_if<Failure>(&prepared)) {
            return std::move(*failure);
        }
        found = statements_.emplace(core::Text{sql}, std::move(std::get<Statement>(prepared))).first;
    }
    // The Use points into the map. A std::map does not move its elements when others are added, so
    // the pointer holds while further statements are prepared.
    return Use{found->second};
}

Outcome execute(sqlite3* db, const char* sql, std::string_view doing) {
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // sqlite3_exec's message is its own allocation.
    const std::unique_ptr<char, decltype(&sqlite3_free)> owned{message, &sqlite3_free};
    if (code != SQLITE_OK) {
        Failure failure = failureOf(db, code, doing);
        // The message from sqlite3_exec belongs to this very call, so it replaces the one
        // failureOf chose; the kind is kept.
        if (owned) {
            failure.why = core::Text{doing} + ": " + owned.get();
        }
        return failure;
    }
    return std::nullopt;
}

}  // namespace csrc::archive
