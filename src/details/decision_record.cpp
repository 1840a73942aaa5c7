// SPDX-License-Identifier: MIT
#include "details/decision_record.hpp"

#include <optional>
#include <vector>

#include "decisions/decision_fields.hpp"
#include "decisions/utf8.hpp"

namespace csrc::details {

namespace {

// Builds the archive's record of a decision from its text: extractDecision finds the fields, and
// the helpers turn kinds, amounts and bans into the texts the record stores. The source, the
// attempt count and the time are filled in first, so an attempt that brought no text still gives a
// record. The length test stands apart: decisionRecord does not apply it, so that is left to the
// caller.
core::Text kindName(decisions::MeasureKind kind) {
    switch (kind) {
        case decisions::MeasureKind::warning:
            return "warning";
        case decisions::MeasureKind::orderToCorrect:
            return "orderToCorrect";
        case decisions::MeasureKind::confiscation:
            return "confiscation";
        case decisions::MeasureKind::fine:
            return "fine";
        case decisions::MeasureKind::marketBan:
            return "marketBan";
    }
    return "warning";
}

// An amount that was not found stays absent, so it cannot be mistaken for an amount of zero.
std::optional<core::Text> amountText(const std::optional<decisions::Amount>& amount) {
    if (!amount) {
        return std::nullopt;
    }
    return amount->text();
}

std::vector<archive::DetailMeasure> measuresOf(const std::vector<decisions::Measure>& measures) {
    std::vector<archive::DetailMeasure> kept;
    for (const decisions::Measure& measure : measures) {
        archive::DetailMeasure made{kindName(measure.kind), amountText(measure.amount), std::nullopt};
        if (measure.ban) {
            // A lifetime ban ignores the years; a ban of 5 years is kept as "5". A measure without
            // a ban has no term.
            made.banTerm = measure.ban->lifetime ? core::Text{"lifetime"} : std::to_string(measure.ban->years);
        }
        kept.push_back(std::move(made));
    }
    return kept;
}

}  // namespace

// Counts characters, not bytes: 100 Chinese characters take 300 bytes in UTF-8 but count as 100
// against the minimum.
bool longEnoughForDecision(std::string_view text) {
    std::size_t characters = 0;
    decisions::forEachCharacter(text, [&](char32_t) { ++characters; });
    return characters >= decisionTextMinimum;
}

archive::EntryDetails decisionRecord(archive::DetailSource source, const core::Text& text, std::int64_t attempts,
                                     const core::Text& at) {
    archive::EntryDetails details;
    details.source = source;
    details.attempts = attempts;
    details.lastAttempt = at;
    // Returns before extraction, so text, parties and all other fields keep their defaults.
    if (text.empty()) {
        return details;
    }
    details.text = text;
    const decisions::DecisionFields fields = decisions::extractDecision(text);
    for (const decisions::Party& party : fields.parties) {
        // Each party carries its own measures, apart from the decision's measures stored below.
        // Any kind other than person is written as "company".
        details.parties.push_back(
            archive::DetailParty{party.name, party.kind == decisions::PartyKind::person ? "person" : "company",
                                 measuresOf(party.measures), party.role, party.birthYear, party.creditCode});
    }
    details.measures = measuresOf(fields.measures);
    details.fine = amountText(fields.fine);
    details.confiscation = amountText(fields.confiscation);
    if (fields.decisionDate) {
        details.decisionDate = fields.decisionDate->text();
    }
    if (fields.documentNumber) {
        details.documentNumber = fields.documentNumber->text();
    }
    return details;
}

}  // namespace csrc::details
