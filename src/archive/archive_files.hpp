// SPDX-License-Identifier: MIT
#pragma once

// The archive's files beside SQLite's own handling of them: the folder it
// lives in, and a damaged database moved out of the way with the log and
// index files SQLite keeps beside it (-wal, -shm), so that a new one can be
// made without losing what the old one held.

#include <chrono>

#include "archive/failure.hpp"
#include "core/text.hpp"

namespace csrc::archive {

// Makes the folder the database is in, and any missing folder above it,
// each readable by the user alone.
Outcome makeFolderOf(const core::Text& databasePath);

// When the file was last written.
Result<std::chrono::sys_seconds> modifiedTime(const core::Text& path);

// Renames the database to path.unreadable-<stamp>, or with -2, -3, … added
// when that name or its -wal or -shm is taken; never over another file. Its
// -wal and -shm follow it. Gives the name it now has.
Result<core::Text> moveAside(const core::Text& databasePath, const core::Text& stamp);

}  // namespace csrc::archive
