// SPDX-License-Identifier: MIT
// Fuzzes the reading of the list survey's answer, which a page can shape as
// it likes: it must never crash, and whatever it accepts must keep the rules
// a check relies on (at most 20 entries, each with an empty or a YYYY-MM-DD
// date and no address or a web address).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "check/date_forms.hpp"
#include "check/list_survey.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer{reinterpret_cast<const char*>(data), size};
    const std::optional<csrc::check::ListSurvey> survey = csrc::check::parseListSurvey(answer);
    if (!survey) {
        return 0;
    }
    if (survey->spanDates < 0) std::abort();
    const auto entries = csrc::check::listEntries(
        *survey, [](const csrc::core::Text& url) -> std::optional<csrc::core::Text> { return url; });
    if (entries.size() > 20) std::abort();
    for (const csrc::check::ListEntry& entry : entries) {
        if (!entry.date.empty() && !csrc::check::hasDateForm(entry.date)) std::abort();
        if (entry.url && !entry.url->starts_with("http://") && !entry.url->starts_with("https://")) std::abort();
    }
    if (survey->firstDate) {
        if (const std::optional<csrc::core::Text> date = csrc::check::entryDate(*survey->firstDate);
            date && !csrc::check::hasDateForm(*date)) {
            std::abort();
        }
    }
    return 0;
}
