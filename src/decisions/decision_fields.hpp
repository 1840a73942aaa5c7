// SPDX-License-Identifier: MIT
#pragma once

// The fields of a decision, read from its text by rules: who was penalised,
// with what, how much in all, when it was signed and under which number.
// Every field is either found or marked not found, never guessed: a text the
// rules do not recognise (an attachment's placeholder, "见附件", a layout
// they were not written for) gives empty lists and nullopt, not a near
// reading.
//
//   const DecisionFields fields = extractDecision(text);
//   for (const Party& party : fields.parties) { party.name; party.measures; }
//   if (fields.fine) fields.fine->text();  // "600000"
//
// Any bytes may be given: what is not UTF-8 reads as U+FFFD.

#include <optional>
#include <string_view>
#include <vector>

#include "decisions/amount.hpp"
#include "decisions/decision_date.hpp"
#include "decisions/document_number.hpp"
#include "decisions/measure.hpp"
#include "decisions/parties.hpp"

namespace csrc::decisions {

struct DecisionFields {
    // In the order of the text, each with the measures laid on it by name.
    std::vector<Party> parties;
    // Whether the sentence that opens the decision ("我会决定：") was found.
    bool decisionFound = false;
    // The measures the decision lays on no party by name ("对你公司…", a
    // fine shared by several parties, a decision with a single unnamed party).
    std::vector<Measure> measures;
    // The decision's totals: every fine (or confiscation) counted once, the
    // parts of a 其中 or a 综合上述 total never beside it. nullopt when there
    // is none, or when one of them has no amount that can be read, or when
    // one is laid on parties the text does not count ("分别" without names).
    std::optional<Amount> fine;
    std::optional<Amount> confiscation;
    std::optional<CalendarDate> decisionDate;  // the signature's
    std::optional<DocumentNumber> documentNumber;
    friend bool operator==(const DecisionFields&, const DecisionFields&) = default;
};

DecisionFields extractDecision(std::string_view utf8Text);

}  // namespace csrc::decisions
