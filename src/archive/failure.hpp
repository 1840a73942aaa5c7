// SPDX-License-Identifier: MIT
#pragma once

// What an operation of the archive gives when it could not be done: a kind
// the caller can act on, and one English line that says why. A write that
// fails leaves the database as it was before its transaction began.

#include <optional>
#include <variant>

#include "core/text.hpp"

namespace csrc::archive {

struct Failure {
    enum class Kind {
        // Another process held the database for longer than the busy timeout;
        // nothing was changed, and trying again later may succeed.
        busy,
        // The disk, or the size the archive was opened with, is full.
        full,
        // The file was written by a newer program; it is left as it is.
        tooNew,
        // The file turned out damaged after it was opened; opening it again
        // moves it aside (see Archive::open).
        damaged,
        // An argument the archive does not take (a malformed date or time, an
        // unknown entry, a transaction already ended); nothing was written.
        invalid,
        // Anything else SQLite or the file system reported.
        failed,
    };
    Kind kind = Kind::failed;
    core::Text why;
};

// A value, or why there is none.
template <class Value>
using Result = std::variant<Value, Failure>;

// Nothing when the operation was done.
using Outcome = std::optional<Failure>;

}  // namespace csrc::archive
