// SPDX-License-Identifier: MIT
#include "decisions/decision_fields.hpp"

#include <algorithm>

#include "decisions/decision_part.hpp"
#include "decisions/measures.hpp"
#include "decisions/reading_text.hpp"

namespace csrc::decisions {
namespace {

// Without parties or a decision part, a number counts as the decision's only
// at the head of the text, before any body it might cite.
constexpr std::size_t headingReach = 200;

// Adds up one kind over the parties' lists and the decision's own. An empty result means either
// that no such measure exists or that one could not be counted: 300000 beside an unreadable fine
// gives nullopt, not 300000.
std::optional<Amount> totalOf(const DecisionFields& fields, MeasureKind kind) {
    std::optional<Amount> total;
    bool unreadable = false;
    const auto count = [&](const std::vector<Measure>& measures) {
        for (const Measure& measure : measures) {
            if (measure.kind != kind) continue;
            if (!measure.amount) {
                unreadable = true;
                continue;
            }
            total = total ? add(*total, *measure.amount) : measure.amount;
            // A failed add leaves total empty, so the next amount would start a new sum. The flag
            // keeps that partial sum from being returned.
            if (!total) unreadable = true;
        }
    };
    for (const Party& party : fields.parties) count(party.measures);
    count(fields.measures);
    if (unreadable) return std::nullopt;
    return total;
}

}  // namespace

DecisionFields extractDecision(std::string_view utf8Text) {
    const ReadingText text{utf8Text};
    DecisionFields fields;
    PartiesRead parties = readParties(text, text.size());
    // Moves out the list alone; parties.start and parties.end are still read below.
    fields.parties = std::move(parties.parties);
    const std::optional<DecisionPart> part = findDecisionPart(text, parties.end);
    fields.decisionFound = part.has_value();

    std::size_t heading = std::min(text.size(), headingReach);
    if (!fields.parties.empty()) {
        heading = parties.start;
    } else if (part) {
        heading = part->marker;
    }
    fields.documentNumber = findDocumentNumber(text, 0, heading);

    bool finesUncounted = false;
    bool confiscationsUncounted = false;
    if (part) {
        MeasuresRead measures = readMeasures(text, *part, fields.parties);
        for (std::size_t i = 0; i < fields.parties.size(); ++i) {
            // The index pairs the two lists, as readMeasures returns one list per party in the
            // order given.
            fields.parties[i].measures = std::move(measures.parties[i]);
        }
        fields.measures = std::move(measures.decision);
        finesUncounted = measures.finesUncounted;
        confiscationsUncounted = measures.confiscationsUncounted;
    }
    // Totals are taken after the measures have been moved into fields, where totalOf looks for
    // them. An uncounted kind keeps nullopt even if some of its amounts were read.
    if (!finesUncounted) fields.fine = totalOf(fields, MeasureKind::fine);
    if (!confiscationsUncounted) fields.confiscation = totalOf(fields, MeasureKind::confiscation);
    fields.decisionDate = findSignatureDate(text, part ? part->start : parties.end);
    return fields;
}

}  // namespace csrc::decisions
