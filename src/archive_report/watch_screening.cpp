// SPDX-License-Identifier: MIT
#include "archive_report/watch_screening.hpp"

#include <algorithm>
#include <string_view>

#include "decisions/watch_matcher.hpp"

namespace csrc::archive_report {

std::vector<ScreenedName> screenEntries(const decisions::WatchList& list, std::span<const FoundEntry> found) {
    std::vector<ScreenedName> screened;
    screened.reserve(list.names.size());
    for (const decisions::WatchedName& watched : list.names) {
        screened.push_back(ScreenedName{watched.name, {}});
    }
    const decisions::WatchMatcher matcher{list};
    // An entry of the list pages has a title and no parties of its own.
    for (const FoundEntry& entry : found) {
        const decisions::ScreeningForm form =
            decisions::screeningForm(std::span<const core::Text>{}, std::string_view{entry.entry.record.title});
        for (const decisions::WatchHit& hit : matcher.hits(form)) {
            screened[hit.name].entries.push_back(entry.entry.record);
        }
    }
    return screened;
}

bool anyFound(std::span<const ScreenedName> screened) {
    return std::any_of(screened.begin(), screened.end(),
                       [](const ScreenedName& name) { return !name.entries.empty(); });
}

}  // namespace csrc::archive_report
