// SPDX-License-Identifier: MIT
#include "decisions/watch_matcher.hpp"

#include <algorithm>

#include "decisions/name_form.hpp"

namespace csrc::decisions {
namespace {

// Finds which entries of a watch list a decision names, by hash lookup for parties and by a name
// automaton for titles. Names must reach the automaton in list order, because the numbers it
// reports are used as list indexes beside those held in byName_. Both sides of a comparison have
// to be prepared alike: screeningForm normalises the decision's party names as the list's names
// were normalised, and hits() compares the results as they are.
std::vector<core::Text> normalisedNames(const WatchList& list) {
    std::vector<core::Text> names;
    names.reserve(list.names.size());
    for (const WatchedName& watched : list.names) names.push_back(watched.normalised);
    return names;
}

}  // namespace

ScreeningForm screeningForm(std::span<const core::Text> partyNames, std::string_view title) {
    ScreeningForm form;
    form.parties.reserve(partyNames.size());
    for (const core::Text& name : partyNames) form.parties.push_back(normaliseName(name));
    form.title = foldForMatching(title);
    return form;
}

ScreeningForm screeningForm(const std::vector<Party>& parties, std::string_view title) {
    std::vector<core::Text> names;
    names.reserve(parties.size());
    for (const Party& party : parties) names.push_back(party.name);
    // The vector of names converts to a span, so this calls the other overload and not itself.
    return screeningForm(names, title);
}

WatchMatcher::WatchMatcher(const WatchList& list) : inTitles_{normalisedNames(list)} {
    // Entries that share a normalised name share a key, and each keeps its index, so repeats in
    // the list all get their own hit.
    for (std::size_t i = 0; i < list.names.size(); ++i) byName_[list.names[i].normalised].push_back(i);
}

std::vector<WatchHit> WatchMatcher::hits(const ScreeningForm& decision) const {
    std::vector<WatchHit> found;
    for (std::size_t party = 0; party < decision.parties.size(); ++party) {
        if (decision.parties[party].empty()) continue;
        const auto named = byName_.find(decision.parties[party]);
        if (named == byName_.end()) continue;
        for (const std::size_t name : named->second) found.push_back(WatchHit{name, party});
    }
    inTitles_.forEachMatch(decision.title, [&](std::size_t name) { found.push_back(WatchHit{name, std::nullopt}); });
    // One hit a name: its first party if any (parties came first), else the title.
    std::stable_sort(found.begin(), found.end(), [](const WatchHit& a, const WatchHit& b) { return a.name < b.name; });
    // unique keeps the first of each run, which is why the sort must be stable. Hits (4, party 0),
    // (1, party 2), (4, title) sort to (1, party 2), (4, party 0), (4, title), and the last is
    // dropped.
    found.erase(
        std::unique(found.begin(), found.end(), [](const WatchHit& a, const WatchHit& b) { return a.name == b.name; }),
        found.end());
    return found;
}

}  // namespace csrc::decisions
