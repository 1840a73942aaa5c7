// SPDX-License-Identifier: MIT
#pragma once

// What a backfill tells at its end, on standard output: a line a region it
// was asked for, what the archive holds of the region against the total the
// list service reported, and what this run left unread. It reports gaps and
// counts; it never claims a list is whole, since the service's total is all
// there is to hold the archive against.

#include <span>
#include <string_view>

#include "archive/records.hpp"
#include "backfill/backfill.hpp"
#include "core/text.hpp"

namespace csrc::backfill {

// The lines, each ending in a newline, the regions' names padded to one
// width. `coverage` is the archive's, read after the run.
core::Text coverageReport(std::span<const RegionRun> regions, std::span<const archive::RegionCoverage> coverage,
                          std::string_view since);

// nothingToReport when every region reached its list's end (or --since's
// day, or a page with nothing new), else notEverythingDone.
int backfillExitStatus(std::span<const RegionRun> regions);

}  // namespace csrc::backfill
