// SPDX-License-Identifier: MIT
#pragma once

// What one region's check gave, as the sweep reports it.

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "check/check_outcome.hpp"
#include "core/browser_component.hpp"
#include "core/text.hpp"
#include "sweep/entry_decision.hpp"

namespace csrc::sweep {

struct RegionCheck {
    std::size_t index = 0;  // in the region directory, from 0
    core::Text region;
    core::Text address;  // the region's list page, as asked for
    check::CheckOutcome outcome;
    double seconds = 0;           // from writing the address to the outcome
    core::Text checkedAt{};       // when the outcome came, local time in ISO 8601 with its offset
    int attempts = 1;             // this check's number among the region's checks
    bool triedAgain = false;      // the region is checked once more at the end
    core::PageLoadReport load{};  // what the engine told of the page
    // With --new: the entries read that had not been seen before (and those
    // a channel has still to take); none when that could not be told.
    std::optional<std::vector<check::ListEntry>> newEntries{};
    core::Text shownAddress{};  // the page shown when it was read, after redirects; empty: none
    bool newsAsked = false;     // the run reports news (--new), so an unknown one is told as such
    // The decisions read behind its new entries, by entryIdentity; an entry
    // not here had none read.
    std::map<core::Text, EntryDecision, std::less<>> decisions{};
    // By entryIdentity: the watched names its new entries' parties or
    // titles name (with --watch).
    std::map<core::Text, std::vector<core::Text>, std::less<>> watchHits{};
    bool decisionsAsked = false;  // the run read decisions, so their fields are told (null when none)
    bool watchAsked = false;      // the run screened its news against a watch list
};

}  // namespace csrc::sweep
