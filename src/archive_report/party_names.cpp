// SPDX-License-Identifier: MIT
#include "archive_report/party_names.hpp"

#include <string>
#include <vector>

#include "core/user_texts.hpp"
#include "sweep/display_width.hpp"
#include "sweep/sweep_texts.hpp"

namespace csrc::archive_report {

// Joins party names with the list separator, either all of them or as many as fit a display width.
// namesWithin works out the joined widths first and calls joinedNames only for the run of names it
// has settled on, so both have to use the same separator.
core::Text joinedNames(std::span<const core::Text> names) {
    core::Text joined;
    for (const core::Text& name : names) {
        joined += (joined.empty() ? core::Text{} : core::Text{core::texts::archiveListSeparator}) + name;
    }
    return joined;
}

core::Text namesWithin(std::span<const core::Text> names, std::size_t width) {
    // Each name measured once: the widths of the first n names joined, for every n.
    const std::size_t separator = sweep::displayWidth(core::texts::archiveListSeparator);
    std::vector<std::size_t> joinedWidths;
    joinedWidths.reserve(names.size());
    for (const core::Text& name : names) {
        joinedWidths.push_back((joinedWidths.empty() ? 0 : joinedWidths.back() + separator) +
                               sweep::displayWidth(name));
    }
    if (names.empty() || joinedWidths.back() <= width) {
        return joinedNames(names);
    }
    if (names.size() == 1) {
        return sweep::shortenedToWidth(names.front(), width);
    }
    // As the notification counts them: "等 3 人".
    const core::Text count = core::Text{sweep::texts::decisionPartiesBefore} + std::to_string(names.size()) +
                             core::Text{sweep::texts::decisionPartiesAfter};
    const std::size_t countWidth = sweep::displayWidth(count);
    // The longest run is tried first, so the first fit shows the most names. With joined widths 8,
    // 18 and 28, a count 8 wide and a width of 26, two names need 18 + 8 = 26 and fit.
    for (std::size_t shown = names.size() - 1; shown > 1; --shown) {
        if (joinedWidths[shown - 1] + countWidth <= width) {
            return joinedNames(names.first(shown)) + count;
        }
    }
    // The test keeps the unsigned subtraction from wrapping round when the count alone is wider
    // than the width.
    return sweep::shortenedToWidth(names.front(), width > countWidth ? width - countWidth : 0) + count;
}

}  // namespace csrc::archive_report
