// SPDX-License-Identifier: MIT
#include "archive_report/measures_wording.hpp"

#include "core/user_texts.hpp"

namespace csrc::archive_report {

namespace {

namespace texts = core::texts;

// Puts a decision's measures into one line of words, with the wording taken from core::texts.
// measuresWording asks wordingOf for each measure and joins the answers; an empty answer stands
// for a kind that is not worded. Fines and confiscations go through withAmount, which adds the
// amount, converted by tenThousandsOf, only when there is one.
core::Text withAmount(std::string_view measure, const std::optional<core::Text>& yuan) {
    return core::Text{measure} + (yuan ? core::Text{texts::archiveAmountBefore} + sweep::tenThousandsOf(*yuan) +
                                             core::Text{texts::archiveAmountAfter}
                                       : core::Text{});
}

// The kinds are compared as exact text, so a new kind stays unseen in the output until it gets a
// branch here.
core::Text wordingOf(const sweep::DecisionMeasure& measure) {
    if (measure.kind == "warning") {
        return core::Text{texts::archiveMeasureWarning};
    }
    if (measure.kind == "orderToCorrect") {
        return core::Text{texts::archiveMeasureOrderToCorrect};
    }
    if (measure.kind == "confiscation") {
        return withAmount(texts::archiveMeasureConfiscation, measure.amount);
    }
    if (measure.kind == "fine") {
        return withAmount(texts::archiveMeasureFine, measure.amount);
    }
    if (measure.kind != "marketBan") {
        // No kind the rules read: nothing to say of it.
        return {};
    }
    // This comes before the general ban, which would otherwise print the word "lifetime" as a
    // number of years. A ban without a term does not compare equal and falls through to the bare
    // wording.
    if (measure.banTerm == "lifetime") {
        return core::Text{texts::archiveMeasureLifetimeBan};
    }
    return core::Text{texts::archiveMeasureMarketBan} +
           (measure.banTerm
                ? core::Text{texts::archiveAmountBefore} + *measure.banTerm + core::Text{texts::archiveBanYearsAfter}
                : core::Text{});
}

}  // namespace

core::Text measuresWording(std::span<const sweep::DecisionMeasure> measures) {
    core::Text wording;
    for (const sweep::DecisionMeasure& measure : measures) {
        const core::Text words = wordingOf(measure);
        // The separator depends on what has been written so far, not on the position in the list:
        // a warning, an unknown kind and a fine give the warning, one separator and the fine. If
        // no measure has words the result is empty.
        if (!words.empty()) {
            wording += (wording.empty() ? core::Text{} : core::Text{texts::archiveMeasureSeparator}) + words;
        }
    }
    return wording;
}

}  // namespace csrc::archive_report
