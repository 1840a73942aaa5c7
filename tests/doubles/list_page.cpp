// SPDX-License-Identifier: MIT
#include "doubles/list_page.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace csrc::testing {

namespace {

// Turns plain lists of dates into what the reading scripts would be told by a list page. The
// builders fill a ListPage; json(), presence() and beforeItsData() then derive their answers from
// those fields without checking that they agree, so a builder must keep layout, flags, dates and
// entries in step. The layout decides whether there is a list container; when it is "none", a lone
// span date stands in for the list. firstSpanDate is held apart from the survey because the date
// query reads it even where a table is the list.
core::Text folderOf(const core::Text& address) {
    // The query goes first, so that a slash inside it is not taken for the end of the folder:
    // "/a/list.shtml?back=/b/c" gives "/a".
    const core::Text path = address.substr(0, address.find('?'));
    return path.substr(0, path.rfind('/'));
}

std::vector<SurveyEntry> entriesFor(const std::vector<core::Text>& dates, const core::Text& pageAddress,
                                    bool numbered) {
    std::vector<SurveyEntry> entries;
    // At most 20 entries are made, while serials count down from the full number of dates: 25
    // dates give serials 25 to 6. The serial also keeps the links of equal dates apart.
    for (std::size_t n = 0; n < dates.size() && n < 20; ++n) {
        const core::Text serial = std::to_string(dates.size() - n);
        entries.push_back(SurveyEntry{dates[n], "行政处罚决定书（" + serial + "号）",
                                      folderOf(pageAddress) + "/t" + dates[n] + "_" + serial + ".shtml",
                                      numbered ? "〔2026〕" + serial + "号" : ""});
    }
    return entries;
}

}  // namespace

core::Text ListSurveyAnswer::json() const {
    // Made an array explicitly, as an empty list must be written as [] and a default JSON value
    // would be null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SurveyEntry& entry : entries) {
        list.push_back({{"date", entry.date},
                        {"title", entry.title},
                        {"href", entry.href.value_or(entry.url)},
                        {"url", entry.url},
                        {"number", entry.number}});
    }
    const auto optional = [](const std::optional<core::Text>& text) {
        return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json{};
    };
    return nlohmann::ordered_json{{"spanList", spanList},
                                  {"table", table},
                                  {"spanDates", spanDates},
                                  {"layout", layout},
                                  {"firstDate", optional(firstDate)},
                                  {"channel", optional(channel)},
                                  {"entries", list}}
        .dump();
}

core::Text ListPage::presence() const {
    if (survey.layout != "none") {
        // A container without entries is a list whose data is still to come.
        return survey.entries.empty() ? "waiting" : "list";
    }
    return firstSpanDate ? "list" : "none";
}

ListPage ListPage::beforeItsData() const {
    ListPage before = *this;
    before.survey.entries.clear();
    before.survey.firstDate.reset();
    if (survey.layout != "none") {
        // The dates that came with the list go with it.
        before.survey.spanDates = std::max(0, survey.spanDates - static_cast<int>(survey.entries.size()));
        // In the span layout the first span date belongs to the list and goes with it; beside a
        // table it is a stray and stays readable.
        if (survey.layout == "spanList") {
            before.firstSpanDate.reset();
        }
    } else {
        // Without a container the date itself is the data, so presence() falls from "list" to
        // "none" here, not to "waiting".
        before.firstSpanDate.reset();
        before.survey.spanDates = 0;
    }
    return before;
}

ListPage spanList(const std::vector<core::Text>& dates, const core::Text& pageAddress) {
    ListPage page;
    // No dates leave this unset while the layout stays "spanList", so presence() answers
    // "waiting".
    page.firstSpanDate = dates.empty() ? std::nullopt : std::optional<core::Text>{dates.front()};
    page.survey.spanList = true;
    page.survey.spanDates = static_cast<int>(dates.size());
    page.survey.layout = "spanList";
    page.survey.firstDate = page.firstSpanDate;
    page.survey.entries = entriesFor(dates, pageAddress, false);
    return page;
}

// firstSpanDate stays unset, so the date query finds no span.date on this page although the survey
// reports a dated list.
ListPage tableList(const std::vector<core::Text>& dates, const core::Text& pageAddress) {
    ListPage page;
    page.survey.table = true;
    page.survey.layout = "table";
    page.survey.firstDate = dates.empty() ? std::nullopt : std::optional<core::Text>{dates.front()};
    page.survey.entries = entriesFor(dates, pageAddress, true);
    return page;
}

// Built on tableList, which settles layout, firstDate and entries; the span dates change what the
// date query reads, so the two reading scripts can give different dates.
ListPage bothLayouts(const std::vector<core::Text>& spanDates, const std::vector<core::Text>& tableDates,
                     const core::Text& pageAddress) {
    ListPage page = tableList(tableDates, pageAddress);
    page.firstSpanDate = spanDates.empty() ? std::nullopt : std::optional<core::Text>{spanDates.front()};
    page.survey.spanList = true;
    page.survey.spanDates = static_cast<int>(spanDates.size());
    return page;
}

ListPage noList() { return ListPage{}; }

// The layout stays "none" and the survey holds no entries or firstDate, yet presence() answers
// "list" when a date is given.
ListPage dateOnly(const std::optional<core::Text>& date) {
    ListPage page;
    page.firstSpanDate = date;
    page.survey.spanDates = date ? 1 : 0;
    return page;
}

}  // namespace csrc::testing
