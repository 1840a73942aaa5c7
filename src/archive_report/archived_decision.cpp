// SPDX-License-Identifier: MIT
#include "archive_report/archived_decision.hpp"

#include <utility>

namespace csrc::archive_report {

namespace {

// Turns the archive's stored details into the decision types the sweep's outputs use, and pairs
// found entries with them. withDecisions reads the details of all entries in one call, then passes
// each through decisionOf, which uses measuresOf for the decision's measures and for each party's.
// Strings are moved and not copied along the way, so the archive's structures are used up and must
// not be read afterwards.
std::vector<sweep::DecisionMeasure> measuresOf(std::vector<archive::DetailMeasure>& measures) {
    std::vector<sweep::DecisionMeasure> shown;
    shown.reserve(measures.size());
    for (archive::DetailMeasure& measure : measures) {
        shown.push_back(
            sweep::DecisionMeasure{std::move(measure.kind), std::move(measure.amount), std::move(measure.banTerm)});
    }
    return shown;
}

}  // namespace

// Takes the details by value because it empties them; a caller that is done with its own should
// move them in.
std::optional<sweep::EntryDecision> decisionOf(archive::EntryDetails details) {
    // Text, attachments and parties alone decide whether there is something to show. Details with
    // only a fine or measures would give nothing.
    if (!details.text && details.attachments.empty() && details.parties.empty()) {
        return std::nullopt;
    }
    sweep::EntryDecision decision;
    // Only whether there is a text is passed on, not the text itself.
    decision.hasText = details.text.has_value();
    decision.parties.reserve(details.parties.size());
    for (archive::DetailParty& party : details.parties) {
        // Any kind other than exactly "person" counts as not a person.
        const bool person = party.kind == "person";
        decision.parties.push_back(
            sweep::DecisionParty{std::move(party.name), person, measuresOf(party.measures), std::move(party.role)});
    }
    decision.measures = measuresOf(details.measures);
    decision.fine = std::move(details.fine);
    decision.confiscation = std::move(details.confiscation);
    decision.decisionDate = std::move(details.decisionDate);
    for (archive::DetailAttachment& attachment : details.attachments) {
        decision.attachments.push_back(
            sweep::DecisionAttachment{std::move(attachment.name), std::move(attachment.url)});
    }
    return decision;
}

archive::Result<std::vector<FoundEntry>> withDecisions(archive::Archive& archive,
                                                       std::vector<archive::StoredEntry> entries,
                                                       archive::Archive::Measures measures) {
    // The ids are collected first, while the entries are still whole, and in the same order, since
    // the details are matched to entries by index below.
    std::vector<archive::EntryId> ids;
    ids.reserve(entries.size());
    for (const archive::StoredEntry& entry : entries) {
        ids.push_back(entry.id);
    }
    auto read = archive.detailsOfEach(ids, measures);
    // One failed read fails the whole call; no list with some decisions missing is returned.
    if (auto* const failure = std::get_if<archive::Failure>(&read)) {
        return std::move(*failure);
    }
    auto& details = std::get<std::vector<std::optional<archive::EntryDetails>>>(read);
    std::vector<FoundEntry> found;
    found.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // An entry stays in the list without a decision in two cases: the archive has no details
        // for it, or decisionOf finds nothing in them to show.
        found.push_back(
            FoundEntry{std::move(entries[i]), details[i] ? decisionOf(std::move(*details[i])) : std::nullopt});
    }
    return found;
}

}  // namespace csrc::archive_report
