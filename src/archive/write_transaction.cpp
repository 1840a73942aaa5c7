// SPDX-License-Identifier: MIT
#include "archive/write_transaction.hpp"

#include <sqlite3.h>

#include <utility>

#include "archive/sqlite_handles.hpp"

namespace csrc::archive {

// Carries one open transaction to a single end: commit, abort or the destructor's rollback. The
// state moves from open to committed or aborted and never back, and usable turns it into the
// answer a write or a commit gets. Moving hands the connection over and leaves the source with a
// null one, so its destructor does nothing and usable refuses it.
WriteTransaction::WriteTransaction(WriteTransaction&& other) noexcept
    : db_{std::exchange(other.db_, nullptr)},
      state_{std::exchange(other.state_, State::committed)},
      abortedBy_{std::move(other.abortedBy_)} {}

WriteTransaction::~WriteTransaction() {
    // SQLite may have ended the transaction by itself, and autocommit is then on again; a ROLLBACK
    // would only fail. The outcome is dropped, as a destructor has nobody to give it to.
    if (db_ != nullptr && state_ == State::open && sqlite3_get_autocommit(db_) == 0) {
        execute(db_, "ROLLBACK", "could not roll back");
    }
}

Outcome WriteTransaction::usable(const sqlite3* db) const {
    // The null test is needed for commit after a move: it passes its own db_, and two nulls would
    // compare equal.
    if (db_ == nullptr || db_ != db) {
        return Failure{Failure::Kind::invalid, "the write was given a transaction of another archive"};
    }
    switch (state_) {
        case State::open:
            return std::nullopt;
        case State::committed:
            return Failure{Failure::Kind::invalid, "the transaction was already committed"};
        case State::aborted:
            break;
    }
    return Failure{abortedBy_.kind, "the transaction was undone by an earlier failure: " + abortedBy_.why};
}

void WriteTransaction::abort(const Failure& failure) {
    // Only the first failure is kept, and a committed transaction is left as it is.
    if (state_ != State::open) {
        return;
    }
    // SQLite rolls back by itself after some failures (a full disk among
    // them); otherwise this does.
    if (sqlite3_get_autocommit(db_) == 0) {
        execute(db_, "ROLLBACK", "could not roll back");
    }
    state_ = State::aborted;
    abortedBy_ = failure;
}

Outcome WriteTransaction::commit() {
    if (Outcome failure = usable(db_)) {
        return failure;
    }
    if (Outcome failure = execute(db_, "COMMIT", "could not commit to the archive")) {
        // A COMMIT that fails, as when the database is busy, can leave the transaction open in
        // SQLite. It is rolled back here, so calling commit again repeats the failure and does not
        // retry.
        abort(*failure);
        return failure;
    }
    state_ = State::committed;
    return std::nullopt;
}

}  // namespace csrc::archive
