// SPDX-License-Identifier: MIT
#pragma once

// Ownership of SQLite's connection and statement handles, and the few calls
// the archive makes through them. Values always reach SQL as bound
// parameters; the SQL text itself is the program's own.

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "archive/failure.hpp"
#include "core/text.hpp"

namespace csrc::archive {

class Connection {
public:
    Connection() = default;
    explicit Connection(sqlite3* handle) : handle_{handle} {}
    sqlite3* get() const { return handle_.get(); }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    struct Closer {
        // close_v2 lets a statement outlive the connection's owner safely.
        void operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
    };
    std::unique_ptr<sqlite3, Closer> handle_;
};

// The failure a result code of SQLite stands for: what was being done and
// SQLite's own message.
Failure failureOf(sqlite3* db, int code, std::string_view doing);

class Statement {
public:
    // `persistent` tells SQLite the statement is kept for many uses.
    static Result<Statement> prepare(sqlite3* db, std::string_view sql, bool persistent = false);

    // Parameters count from 1, as in SQLite.
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t value);
    Statement& bindOrNull(int index, const std::optional<core::Text>& text);
    Statement& bindNull(int index);

    // SQLITE_ROW, SQLITE_DONE or the error; a binding that failed is
    // reported here, before the statement runs.
    int step();
    // Steps to the end; for statements that give no rows.
    Outcome run(std::string_view doing);

    core::Text text(int column) const;
    std::optional<core::Text> optionalText(int column) const;
    std::int64_t integer(int column) const;
    bool isNull(int column) const;

    // Ready to run again, with no bindings. A statement left stepped holds a
    // read snapshot open, so every use ends here.
    void reset();

    Failure failure(int code, std::string_view doing) const;

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* handle) const { sqlite3_finalize(handle); }
    };
    explicit Statement(sqlite3_stmt* handle) : handle_{handle} {}
    void noteBinding(int code);

    std::unique_ptr<sqlite3_stmt, Finalizer> handle_;
    int bindingError_ = SQLITE_OK;
};

// Statements prepared once and kept while the connection lives, so that a
// sweep's hundreds of upserts do not parse the same SQL each time.
class StatementCache {
public:
    // Hands a kept statement out and resets it when it goes.
    class Use {
    public:
        explicit Use(Statement& statement) : statement_{&statement} {}
        Use(Use&& other) noexcept : statement_{std::exchange(other.statement_, nullptr)} {}
        Use& operator=(Use&&) = delete;
        ~Use() {
            if (statement_ != nullptr) {
                statement_->reset();
            }
        }
        Statement* operator->() const { return statement_; }
        Statement& operator*() const { return *statement_; }

    private:
        Statement* statement_;
    };

    explicit StatementCache(sqlite3* db) : db_{db} {}
    Result<Use> get(std::string_view sql);

private:
    sqlite3* db_;
    std::map<std::string, Statement, std::less<>> statements_;
};

// Runs SQL that is entirely the program's own (schema, pragmas), which may
// hold several statements.
Outcome execute(sqlite3* db, const char* sql, std::string_view doing);

}  // namespace csrc::archive
