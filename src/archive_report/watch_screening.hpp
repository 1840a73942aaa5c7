// SPDX-License-Identifier: MIT
#pragma once

// A screening of the archive against a watch list (--watch): for each
// watched name, the entries whose title names it, as the decisions' matcher
// compares names (widths, spaces, brackets and company suffixes aside, and a
// masked name only ever equal to the same mask).

#include <span>
#include <vector>

#include "archive/records.hpp"
#include "archive_report/archived_decision.hpp"
#include "core/text.hpp"
#include "decisions/watch_list.hpp"

namespace csrc::archive_report {

struct ScreenedName {
    core::Text name;                            // as the list writes it
    std::vector<archive::EntryRecord> entries;  // in the order given; none: none found
    bool operator==(const ScreenedName&) const = default;
};

// One for each name of the list, in the list's order.
std::vector<ScreenedName> screenEntries(const decisions::WatchList& list, std::span<const FoundEntry> found);

// Whether any watched name has an entry.
bool anyFound(std::span<const ScreenedName> screened);

}  // namespace csrc::archive_report
