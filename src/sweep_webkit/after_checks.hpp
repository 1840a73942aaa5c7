// SPDX-License-Identifier: MIT
#pragma once

// What a run does once its checks have ended, beside printing them: keep the
// memory of seen entries (--new, --atom), tell the desktop (--notify) and run
// the user's command (--exec). Each says on standard error what went wrong
// and then answers false, which makes the run's exit status 3.

#include <span>
#include <vector>

#include "core/text.hpp"
#include "sweep/region_check.hpp"
#include "sweep/sweep_options.hpp"

namespace csrc::sweep_webkit {

// The --exec command's bound.
inline constexpr int commandBoundSeconds = 30;

// With --new, gives each check its new entries.
bool rememberRun(const sweep::SweepOptions& options, std::vector<sweep::RegionCheck>& checks,
                 const core::Text& siteHost);

// One notification, when there is something to tell.
bool notifyRun(const sweep::SweepOptions& options, std::span<const sweep::RegionCheck> checks);

// Runs the command once when the run reports something, the JSON lines on
// its standard input.
bool runCommand(const sweep::SweepOptions& options, std::span<const sweep::RegionCheck> checks,
                const core::Text& jsonLines);

// 3 when a region could not be read or something could not be kept or told;
// else 1 when the run reports something (with --new an entry not seen
// before, else a region dated today); else 0.
int runStatus(const sweep::SweepOptions& options, std::span<const sweep::RegionCheck> checks, bool everythingDone);

}  // namespace csrc::sweep_webkit
