// SPDX-License-Identifier: MIT
#pragma once

// Where a run finds the archive and the memory of seen entries an earlier
// version kept beside it.

#include "core/text.hpp"
#include "sweep/sweep_options.hpp"

namespace csrc::state_folder {

inline constexpr std::string_view archiveFileName = "archive.sqlite3";

// The file --archive names; else archive.sqlite3 in the folder --state-dir
// names; else $XDG_DATA_HOME/csrc-monitor/archive.sqlite3, by default
// ~/.local/share/csrc-monitor/archive.sqlite3. Empty when no home is known.
core::Text archivePath(const sweep::SweepOptions& options);

// The folder the program keeps the archive in, and may close to others
// (0700): the --state-dir folder or the user's data folder; empty when
// --archive names the file, whose folder is the user's own business.
core::Text ownArchiveFolder(const sweep::SweepOptions& options);

// The folder of the seen-entries.json that earlier versions kept: the one
// --state-dir names, else the user's state folder. Empty when none is known.
core::Text seenEntriesFolder(const sweep::SweepOptions& options);

}  // namespace csrc::state_folder
