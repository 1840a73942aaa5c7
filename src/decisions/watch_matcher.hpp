// SPDX-License-Identifier: MIT
#pragma once

// Which watched names a decision names. A watched name hits when, in the
// forms of name_form.hpp, it is a party's name, or when it stands anywhere
// in the entry's title. Comparisons are exact on those forms: a masked name
// (付某庆, 陈*) is only ever equal to the same mask.
//
// Screening an archive against a list: make the matcher once, each
// decision's forms once (screeningForm), then ask hits() for each.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/text.hpp"
#include "decisions/name_automaton.hpp"
#include "decisions/parties.hpp"
#include "decisions/watch_list.hpp"

namespace csrc::decisions {

struct WatchHit {
    std::size_t name = 0;              // the index in WatchList::names
    std::optional<std::size_t> party;  // the party whose name it is; nullopt when only the title names it
    friend bool operator==(const WatchHit&, const WatchHit&) = default;
};

// A decision's names in the forms they are compared in.
struct ScreeningForm {
    std::vector<core::Text> parties;  // normaliseName of each party, in order
    core::Text title;                 // foldForMatching of the title
};

ScreeningForm screeningForm(std::span<const core::Text> partyNames, std::string_view title);
ScreeningForm screeningForm(const std::vector<Party>& parties, std::string_view title);

class WatchMatcher {
public:
    explicit WatchMatcher(const WatchList& list);

    // One hit per watched name, in the order of the list; by a party where
    // a party is the name (the first such party), by the title otherwise.
    std::vector<WatchHit> hits(const ScreeningForm& decision) const;

private:
    std::unordered_map<core::Text, std::vector<std::size_t>> byName_;
    NameAutomaton inTitles_;
};

}  // namespace csrc::decisions
