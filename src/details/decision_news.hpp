// SPDX-License-Identifier: MIT
#pragma once

// Between a run's news and the archive's decisions: which archived entries
// the news are, and what the checks show of the decisions read behind them.

#include <span>
#include <vector>

#include "archive/archive.hpp"
#include "decisions/watch_list.hpp"
#include "sweep/entry_decision.hpp"
#include "sweep/region_check.hpp"
#include "sweep/seen_entries.hpp"

namespace csrc::details {

// The archived entries of the checks' new entries and of the regions' news
// (one a check, or none), each once, in the checks' order.
archive::Result<std::vector<archive::StoredEntry>> newsEntries(archive::Archive& archive,
                                                               std::span<const sweep::RegionCheck> checks,
                                                               std::span<const sweep::RegionNews> news);

// Gives each check, for its new entries, the decisions the archive keeps (as
// the archive's report shows them), and marks the checks as having asked for
// them.
archive::Outcome showDecisions(archive::Archive& archive, std::vector<sweep::RegionCheck>& checks);

// Marks, in each check that has new entries, the watched names each new
// entry's parties (as read of its decision) or title name, and that the
// checks were screened.
void markWatchHits(const decisions::WatchList& list, std::vector<sweep::RegionCheck>& checks);

}  // namespace csrc::details
