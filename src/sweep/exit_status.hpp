// SPDX-License-Identifier: MIT
#pragma once

// The exit statuses of a sweep, each named once. A timer or a script reads
// them, so each keeps its number.

namespace csrc::sweep::exit_status {

inline constexpr int nothingToReport = 0;
// A region dated today; with --new, an entry no run had seen.
inline constexpr int somethingToReport = 1;
// --search found nothing: as grep says it.
inline constexpr int nothingFound = 1;
inline constexpr int usageError = 2;
// A region could not be read, or the seen entries, the archive, the feed,
// the notification or the command failed: the run cannot say there is
// nothing.
inline constexpr int notEverythingDone = 3;
// No display for the browser engine, and none could be made.
inline constexpr int noDisplay = 4;

}  // namespace csrc::sweep::exit_status
