// SPDX-License-Identifier: MIT
#include "sweep/entry_decision.hpp"

#include <string>

#include "sweep/sweep_texts.hpp"

namespace csrc::sweep {

// Words a decision for a notification. Amounts stay decimal text throughout: the point is moved by
// cutting and joining digits, so nothing is rounded. The line is built from the first party, the
// count of parties and the total fine, which goes through that shift; an empty line tells the
// caller there is nothing to name.
core::Text tenThousandsOf(const core::Text& yuan) {
    const std::size_t point = yuan.find('.');
    core::Text whole = yuan.substr(0, point);
    core::Text fraction = point == core::Text::npos ? core::Text{} : yuan.substr(point + 1);
    // Four places move from the whole to the fraction.
    while (whole.size() < 5) {
        whole.insert(0, "0");
    }
    // The padding to five digits leaves at least one for the whole: "50" becomes "00050", splits
    // into "0" and "0050", and ends as "0.005".
    fraction = whole.substr(whole.size() - 4) + fraction;
    whole.erase(whole.size() - 4);
    while (whole.size() > 1 && whole.front() == '0') {
        whole.erase(0, 1);
    }
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    return fraction.empty() ? whole : whole + "." + fraction;
}

core::Text decisionLine(const EntryDecision& decision) {
    // Without a party even a fine that was read goes unmentioned; the attachment is pointed to
    // only when the body had no text.
    if (decision.parties.empty()) {
        return !decision.hasText && !decision.attachments.empty() ? core::Text{texts::decisionInAttachment}
                                                                  : core::Text{};
    }
    core::Text line = decision.parties.front().name;
    if (decision.parties.size() > 1) {
        line += core::Text{texts::decisionPartiesBefore} + std::to_string(decision.parties.size()) +
                core::Text{texts::decisionPartiesAfter};
    }
    if (decision.fine) {
        line += core::Text{texts::decisionFineBefore} + tenThousandsOf(*decision.fine) +
                core::Text{texts::decisionFineAfter};
    }
    return line;
}

}  // namespace csrc::sweep
