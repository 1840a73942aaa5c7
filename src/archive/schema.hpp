// SPDX-License-Identifier: MIT
#pragma once

// The archive's tables, as the ordered list of steps that make them: the
// database's PRAGMA user_version is the number of the last step applied.
// A step is never changed once released; a change of the schema is a new
// step at the end of the list.

#include <sqlite3.h>

#include <span>
#include <string_view>

#include "archive/failure.hpp"

namespace csrc::archive {

struct Migration {
    int version;               // the user_version the step leaves; steps count 1, 2, 3, …
    std::string_view purpose;  // for the message when it fails
    const char* sql;
};

// Every step, in order.
std::span<const Migration> schemaMigrations();

// The version a database made by this program has.
int schemaVersion();

// The database's PRAGMA user_version: 0 for a new one.
Result<int> userVersion(sqlite3* db);

// Applies each step the database has not had yet, each in a transaction of
// its own (BEGIN IMMEDIATE), so that a step that fails leaves the database
// at the step before, and two programs opening one old database at once
// apply each step once.
Outcome migrate(sqlite3* db, std::span<const Migration> steps);

}  // namespace csrc::archive
