// SPDX-License-Identifier: MIT
#include "archive_report/watch_screening.hpp"

#include <algorithm>
#include <string_view>

#include "core/user_texts.hpp"
#include "decisions/watch_matcher.hpp"

namespace csrc::archive_report {

namespace {

// The party a hit names, with what the decision gives it: where it names the
// same party again (a person in two roles), those roles and measures too;
// where it is the decision's only party, the measures laid on no one by name.
sweep::DecisionParty partyFound(const sweep::EntryDecision& decision, const decisions::ScreeningForm& form,
                                std::size_t party) {
    sweep::DecisionParty found = decision.parties[party];
    for (std::size_t again = party + 1; again < decision.parties.size(); ++again) {
        if (form.parties[again] != form.parties[party]) {
            continue;
        }
        const sweep::DecisionParty& other = decision.parties[again];
        if (other.role && other.role != found.role) {
            found.role =
                found.role ? *found.role + core::Text{core::texts::archiveListSeparator} + *other.role : *other.role;
        }
        found.measures.insert(found.measures.end(), other.measures.begin(), other.measures.end());
    }
    if (decision.parties.size() == 1) {
        found.measures.insert(found.measures.end(), decision.measures.begin(), decision.measures.end());
    }
    return found;
}

}  // namespace

std::vector<ScreenedName> screenEntries(const decisions::WatchList& list, std::span<const FoundEntry> found) {
    std::vector<ScreenedName> screened;
    screened.reserve(list.names.size());
    for (const decisions::WatchedName& watched : list.names) {
        screened.push_back(ScreenedName{watched.name, {}});
    }
    const decisions::WatchMatcher matcher{list};
    std::vector<core::Text> names;
    for (const FoundEntry& entry : found) {
        names.clear();
        if (entry.decision) {
            for (const sweep::DecisionParty& party : entry.decision->parties) {
                names.push_back(party.name);
            }
        }
        const decisions::ScreeningForm form =
            decisions::screeningForm(names, std::string_view{entry.entry.record.title});
        for (const decisions::WatchHit& hit : matcher.hits(form)) {
            screened[hit.name].finds.push_back(ScreenedFind{
                entry.entry, hit.party ? std::optional{partyFound(*entry.decision, form, *hit.party)} : std::nullopt});
        }
    }
    return screened;
}

bool anyFound(std::span<const ScreenedName> screened) {
    return std::any_of(screened.begin(), screened.end(), [](const ScreenedName& name) { return !name.finds.empty(); });
}

}  // namespace csrc::archive_report
