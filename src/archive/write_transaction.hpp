// SPDX-License-Identifier: MIT
#pragma once

// One write transaction of the archive. It holds the database's write lock
// from its start (BEGIN IMMEDIATE) to its end, so that a sweep and a
// backfill at once take turns rather than overwrite each other. Every write
// of the archive is made inside one; a write that fails ends it at once,
// undoing everything it held, and the transaction is then of no further use.
// One that is neither committed nor aborted when it goes is rolled back.

#include <string_view>

#include "archive/failure.hpp"
#include "core/text.hpp"

struct sqlite3;

namespace csrc::archive {

class Database;

class WriteTransaction {
public:
    WriteTransaction(WriteTransaction&& other) noexcept;
    WriteTransaction& operator=(WriteTransaction&&) = delete;
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    ~WriteTransaction();

    // Makes every write of the transaction durable (the database syncs its
    // log before this returns), or, when that fails (a full disk), undoes
    // them all and says why. A transaction a write ended gives that write's
    // failure again.
    Outcome commit();

    // Neither committed nor ended by a failure.
    bool isOpen() const { return state_ == State::open; }

private:
    friend class Archive;
    friend class Database;
    explicit WriteTransaction(sqlite3* db) : db_{db} {}

    // Nothing when writes may go on in it, on this connection.
    Outcome usable(const sqlite3* db) const;
    // Undoes everything and keeps why, for the writes and the commit after.
    void abort(const Failure& failure);

    enum class State { open, committed, aborted };
    sqlite3* db_;
    State state_ = State::open;
    Failure abortedBy_;
};

}  // namespace csrc::archive
