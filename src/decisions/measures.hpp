// SPDX-License-Identifier: MIT
#pragma once

// The measures of a decision part, sentence by sentence, each laid on the
// parties the sentence names ("对某某…", "没收某某违法所得…", "责令某某改正")
// or, where it names none of them, on the decision as a whole:
// - "对A、B…分别处以30万元罚款" (or 各处以) gives each the amount, and
//   "分别处以30万元、20万元罚款" each its own in order;
// - "对A、B处以30万元罚款" without 分别 is one fine for the decision;
// - "其中作为…罚款30万元，作为…罚款60万元" are parts of the fine before
//   it, never fines of their own;
// - a sentence with 综合上述 (综上, 合并处以) gives a party's total: its
//   fines (and confiscations) before become the parts of that total; a
//   total on no party by name sums the items of a decision with one party,
//   and with several it cannot be told whose, so no total is made.

#include <vector>

#include "decisions/decision_part.hpp"
#include "decisions/measure.hpp"
#include "decisions/parties.hpp"
#include "decisions/reading_text.hpp"

namespace csrc::decisions {

struct MeasuresRead {
    std::vector<std::vector<Measure>> parties;  // in the order of the parties given
    std::vector<Measure> decision;              // on the decision as a whole
    // A fine or confiscation laid on each of parties the text does not name
    // one by one ("对上述当事人分别处以…"), or a combined total that may or
    // may not sum fines laid on parties: its amount is known, how it adds up
    // with the others is not, so no total can be made.
    bool finesUncounted = false;
    bool confiscationsUncounted = false;
};

MeasuresRead readMeasures(const ReadingText& text, const DecisionPart& part, const std::vector<Party>& parties);

}  // namespace csrc::decisions
