// SPDX-License-Identifier: MIT
#pragma once

// The decisions the archive keeps, as the sweep's outputs and the search's
// show them: what a decision's details become for the sweep's EntryDecision,
// and the entries a search found, each with its decision.

#include <optional>
#include <vector>

#include "archive/archive.hpp"
#include "sweep/entry_decision.hpp"

namespace csrc::archive_report {

// What is shown of a decision the archive keeps; nothing when no reading of
// it found anything (only failures).
std::optional<sweep::EntryDecision> decisionOf(archive::EntryDetails details);

struct FoundEntry {
    archive::StoredEntry entry;
    std::optional<sweep::EntryDecision> decision;  // nothing when none was read
    bool operator==(const FoundEntry&) const = default;
};

// The entries, in their order, with their decisions read at once; the
// parties' measures and the decision's own only when asked for.
archive::Result<std::vector<FoundEntry>> withDecisions(
    archive::Archive& archive, std::vector<archive::StoredEntry> entries,
    archive::Archive::Measures measures = archive::Archive::Measures::leftOut);

}  // namespace csrc::archive_report
