// SPDX-License-Identifier: MIT
#pragma once

// A run with --backfill: the regions' whole lists read into the archive
// through one page of the engine, its progress on standard error and the
// coverage it leaves on standard output. The display must be open.

#include "core/text.hpp"
#include "sweep/sweep_options.hpp"

namespace csrc::sweep_webkit {

// 0 when every region's reading reached its end, 3 when one was left with
// pages unread or the archive failed.
int runBackfillProgram(const sweep::SweepOptions& options, const core::Text& siteHost, int loadBoundSeconds);

}  // namespace csrc::sweep_webkit
