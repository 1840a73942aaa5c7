// SPDX-License-Identifier: MIT
#pragma once

// A screening of the archive against a watch list (--watch): for each
// watched name, the entries whose decisions name it among their parties, and
// those whose titles name it, each once, as the decisions' matcher compares
// names (widths, spaces, brackets and company suffixes aside, and a masked
// name only ever equal to the same mask).

#include <optional>
#include <span>
#include <vector>

#include "archive/records.hpp"
#include "archive_report/archived_decision.hpp"
#include "core/text.hpp"
#include "decisions/watch_list.hpp"
#include "sweep/entry_decision.hpp"

namespace csrc::archive_report {

struct ScreenedFind {
    archive::StoredEntry entry;
    // The party the name is, as its decision first writes it, with its role
    // and measures: those of each time the decision names it (a person in
    // two roles is one find), and for a decision's only party the measures
    // it lays on no party by name too. Nothing when only the title names it.
    std::optional<sweep::DecisionParty> party;
    bool operator==(const ScreenedFind&) const = default;
};

struct ScreenedName {
    core::Text name;                  // as the list writes it
    std::vector<ScreenedFind> finds;  // in the order given; none: none found
    bool operator==(const ScreenedName&) const = default;
};

// One for each name of the list, in the list's order.
std::vector<ScreenedName> screenEntries(const decisions::WatchList& list, std::span<const FoundEntry> found);

// Whether any watched name has an entry.
bool anyFound(std::span<const ScreenedName> screened);

}  // namespace csrc::archive_report
