// SPDX-License-Identifier: MIT
#include "details/decision_news.hpp"

#include <algorithm>
#include <utility>

#include "archive_report/archived_decision.hpp"
#include "decisions/watch_matcher.hpp"

namespace csrc::details {

// Ties a run's new entries to the archive through the region and entryIdentity, which is also the
// key of each check's decisions and watchHits. showDecisions fills the decisions and markWatchHits
// takes the party names from them, so it has to run second; otherwise only titles are screened.
// Entries the archive does not hold are passed over. An archive failure stops the work and is
// returned, and checks already filled by then stay filled.
archive::Result<std::vector<archive::StoredEntry>> newsEntries(archive::Archive& archive,
                                                               std::span<const sweep::RegionCheck> checks,
                                                               std::span<const sweep::RegionNews> news) {
    std::vector<archive::StoredEntry> found;
    const auto add = [&](const core::Text& region, const check::ListEntry& entry) -> archive::Outcome {
        auto stored = archive.entryOf(region, sweep::entryIdentity(entry));
        if (auto* const failure = std::get_if<archive::Failure>(&stored)) {
            return std::move(*failure);
        }
        auto& entryFound = std::get<std::optional<archive::StoredEntry>>(stored);
        // Compared by archive id, so an entry found both in a check and in the region's news is
        // kept once, at its first place.
        if (entryFound && std::ranges::none_of(
                              found, [&](const archive::StoredEntry& other) { return other.id == entryFound->id; })) {
            found.push_back(std::move(*entryFound));
        }
        return std::nullopt;
    };
    for (std::size_t at = 0; at < checks.size(); ++at) {
        // A copy, so that the news can be appended without changing the check; a check without new
        // entries starts from an empty list.
        std::vector<check::ListEntry> entries = checks[at].newEntries.value_or(std::vector<check::ListEntry>{});
        // News and checks are paired by position, and the region is taken from the check. The news
        // may be shorter than the checks, but news beyond the last check is not looked at.
        if (at < news.size()) {
            entries.insert(entries.end(), news[at].newEntries.begin(), news[at].newEntries.end());
        }
        for (const check::ListEntry& entry : entries) {
            if (archive::Outcome failure = add(checks[at].region, entry)) {
                return std::move(*failure);
            }
        }
    }
    return found;
}

void markWatchHits(const decisions::WatchList& list, std::vector<sweep::RegionCheck>& checks) {
    const decisions::WatchMatcher matcher{list};
    for (sweep::RegionCheck& check : checks) {
        if (!check.newEntries) {
            continue;
        }
        // Set even when no name is hit, which tells a screened check without hits from one that
        // was not screened.
        check.watchAsked = true;
        for (const check::ListEntry& entry : *check.newEntries) {
            const core::Text identity = sweep::entryIdentity(entry);
            std::vector<core::Text> parties;
            // Without a decision the parties stay empty and the title alone is screened.
            if (const auto found = check.decisions.find(identity); found != check.decisions.end()) {
                for (const sweep::DecisionParty& party : found->second.parties) {
                    parties.push_back(party.name);
                }
            }
            std::vector<core::Text> hits;
            for (const decisions::WatchHit& hit : matcher.hits(decisions::screeningForm(parties, entry.title))) {
                // The hit carries an index into the names, which fits because the matcher was
                // built from this same list.
                hits.push_back(list.names[hit.name].name);
            }
            if (!hits.empty()) {
                check.watchHits.insert_or_assign(identity, std::move(hits));
            }
        }
    }
}

archive::Outcome showDecisions(archive::Archive& archive, std::vector<sweep::RegionCheck>& checks) {
    for (sweep::RegionCheck& check : checks) {
        if (!check.newEntries) {
            continue;
        }
        // Set before the archive is asked, so it stays true when a lookup below fails.
        check.decisionsAsked = true;
        for (const check::ListEntry& entry : *check.newEntries) {
            const core::Text identity = sweep::entryIdentity(entry);
            auto stored = archive.entryOf(check.region, identity);
            if (auto* const failure = std::get_if<archive::Failure>(&stored)) {
                return std::move(*failure);
            }
            const auto& entryFound = std::get<std::optional<archive::StoredEntry>>(stored);
            if (!entryFound) {
                continue;
            }
            auto details = archive.detailsOf(entryFound->id);
            if (auto* const failure = std::get_if<archive::Failure>(&details)) {
                return std::move(*failure);
            }
            // Details that are missing, or that yield no decision, add nothing to the map, so a
            // reader of it must expect absent identities.
            if (const auto& kept = std::get<std::optional<archive::EntryDetails>>(details)) {
                if (std::optional<sweep::EntryDecision> decision = archive_report::decisionOf(*kept)) {
                    check.decisions.insert_or_assign(identity, std::move(*decision));
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace csrc::details
