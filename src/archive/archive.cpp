// SPDX-License-Identifier: MIT
// Opening the archive, its checks and the write transactions.
#include "archive/archive.hpp"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "archive/archive_files.hpp"
#include "archive/database.hpp"
#include "archive/schema.hpp"
#include "archive/timestamps.hpp"

namespace csrc::archive {

namespace {

bool isDamage(int code) { return (code & 0xFF) == SQLITE_NOTADB || (code & 0xFF) == SQLITE_CORRUPT; }

Result<Connection> connect(const core::Text& path, const OpenOptions& options) {
    std::error_code error;
    const auto type = std::filesystem::status(path, error).type();
    // SQLite would wait forever reading a pipe.
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular) {
        return Failure{Failure::Kind::failed, "the archive " + path + " is not a regular file"};
    }
    sqlite3* handle = nullptr;
    // One thread at a time uses an Archive: its connection needs no lock of
    // its own around every call, which a listing of many rows would feel.
    const int code = sqlite3_open_v2(
        path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX,
        nullptr);
    // Owned even when the open failed: SQLite then still made a handle.
    Connection connection{handle};
    if (code != SQLITE_OK) {
        return failureOf(handle, code, "could not open the archive " + path);
    }
    const auto timeout =
        std::min<std::chrono::milliseconds::rep>(options.busyTimeout.count(), std::numeric_limits<int>::max());
    sqlite3_busy_timeout(handle, static_cast<int>(std::max<std::chrono::milliseconds::rep>(timeout, 0)));
    // Until the file passed its check, closing must not write into it: the
    // last connection to close would copy the log into a damaged database
    // and delete the log.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    return connection;
}

// Nothing when the database passes the check; what is wrong when it is
// damaged; a failure when it could not be checked (locked, unreadable),
// which is no reason to move it.
Result<std::optional<core::Text>> damageOf(sqlite3* db, const core::Text& path) {
    const core::Text doing = "could not check the archive " + path;
    Result<Statement> prepared = Statement::prepare(db, "PRAGMA quick_check");
    if (std::holds_alternative<Failure>(prepared)) {
        const int code = sqlite3_extended_errcode(db);
        if (isDamage(code)) {
            return std::optional<core::Text>{sqlite3_errmsg(db)};
        }
        return failureOf(db, code, doing);
    }
    Statement& check = std::get<Statement>(prepared);
    std::optional<core::Text> firstProblem;
    for (;;) {
        const int code = check.step();
        if (code == SQLITE_DONE) {
            return firstProblem;
        }
        if (code != SQLITE_ROW) {
            if (isDamage(code)) {
                return std::optional<core::Text>{sqlite3_errmsg(db)};
            }
            return check.failure(code, doing);
        }
        const core::Text line = check.text(0);
        if (line != "ok" && !firstProblem) {
            firstProblem = line;
        }
    }
}

// One pragma whose value is the program's own; PRAGMA takes no parameters.
Outcome setPragma(sqlite3* db, const core::Text& pragma) {
    Result<Statement> prepared = Statement::prepare(db, "PRAGMA " + pragma);
    if (auto* const failure = std::get_if<Failure>(&prepared)) {
        return std::move(*failure);
    }
    return std::get<Statement>(prepared).run("could not set " + pragma);
}

Outcome configure(sqlite3* db, const OpenOptions& options) {
    // WAL: readers never wait for the writer, and a sweep and a backfill can
    // share the file; where the file system cannot share memory between
    // programs, SQLite keeps its rollback journal, which is slower with two
    // at once but as safe. FULL: a committed transaction survives a power cut.
    for (const char* const pragma : {"journal_mode = WAL", "synchronous = FULL", "foreign_keys = ON"}) {
        if (Outcome failure = setPragma(db, pragma)) {
            return failure;
        }
    }
    if (options.maxPages) {
        return setPragma(db, "max_page_count = " + std::to_string(*options.maxPages));
    }
    return std::nullopt;
}

// Moves the damaged database aside and tells of it.
Result<SetAside> setAside(const core::Text& path, const core::Text& problem) {
    Result<std::chrono::sys_seconds> modified = modifiedTime(path);
    if (auto* const failure = std::get_if<Failure>(&modified)) {
        return std::move(*failure);
    }
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    Result<core::Text> moved = moveAside(path, utcStamp(now));
    if (auto* const failure = std::get_if<Failure>(&moved)) {
        failure->why = "the archive " + path + " could not be read (" + problem +
                       ") and could not be moved aside: " + failure->why;
        return std::move(*failure);
    }
    const core::Text& movedTo = std::get<core::Text>(moved);
    return SetAside{"the archive " + path + " could not be read (" + problem + "); it was moved aside to " + movedTo +
                        " and a new one was made",
                    movedTo, std::get<std::chrono::sys_seconds>(modified)};
}

}  // namespace

Result<Opened> Archive::open(const core::Text& path, const OpenOptions& options) {
    if (path.empty()) {
        return Failure{Failure::Kind::invalid, "the archive needs a file name"};
    }
    if (options.maxPages && *options.maxPages < 1) {
        return Failure{Failure::Kind::invalid, "the archive's largest size is 1 page or more"};
    }
    if (Outcome failure = makeFolderOf(path)) {
        return std::move(*failure);
    }
    std::optional<SetAside> movedAside;
    Result<Connection> connected = connect(path, options);
    for (int attempt = 0;; ++attempt) {
        if (auto* const failure = std::get_if<Failure>(&connected)) {
            return std::move(*failure);
        }
        Result<std::optional<core::Text>> damage = damageOf(std::get<Connection>(connected).get(), path);
        if (auto* const failure = std::get_if<Failure>(&damage)) {
            return std::move(*failure);
        }
        const std::optional<core::Text>& problem = std::get<std::optional<core::Text>>(damage);
        if (!problem) {
            break;
        }
        if (attempt > 0) {
            return Failure{Failure::Kind::failed, "the new archive " + path + " could not be read either: " + *problem};
        }
        // Closed before its files move.
        connected = Connection{};
        Result<SetAside> moved = setAside(path, *problem);
        if (auto* const failure = std::get_if<Failure>(&moved)) {
            return std::move(*failure);
        }
        movedAside = std::move(std::get<SetAside>(moved));
        connected = connect(path, options);
    }
    Connection connection = std::move(std::get<Connection>(connected));
    Result<int> version = userVersion(connection.get());
    if (auto* const failure = std::get_if<Failure>(&version)) {
        return std::move(*failure);
    }
    if (std::get<int>(version) > schemaVersion()) {
        return Failure{Failure::Kind::tooNew, "the archive " + path + " was written by a newer csrc-monitor (schema " +
                                                  std::to_string(std::get<int>(version)) + "; this one knows up to " +
                                                  std::to_string(schemaVersion()) + "), so it is left as it is"};
    }
    if (Outcome failure = configure(connection.get(), options)) {
        return std::move(*failure);
    }
    if (Outcome failure = migrate(connection.get(), schemaMigrations())) {
        return std::move(*failure);
    }
    // A sound database is left tidy when the last program closes it.
    sqlite3_db_config(connection.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
    return Opened{Archive{std::make_unique<Database>(std::move(connection))}, std::get<int>(version) == 0,
                  std::move(movedAside)};
}

Archive::Archive(std::unique_ptr<Database> database) : database_{std::move(database)} {}
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;
Archive::~Archive() = default;

Result<WriteTransaction> Archive::beginWrite() {
    if (sqlite3_get_autocommit(database_->handle()) == 0) {
        return Failure{Failure::Kind::invalid, "a write transaction of this archive is open already"};
    }
    if (Outcome failure = execute(database_->handle(), "BEGIN IMMEDIATE", "could not start writing to the archive")) {
        return std::move(*failure);
    }
    return WriteTransaction{database_->handle()};
}

}  // namespace csrc::archive
