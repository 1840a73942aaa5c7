// SPDX-License-Identifier: MIT
#include "doubles/list_page.hpp"

#include <nlohmann/json.hpp>

namespace csrc::testing {

namespace {

core::Text folderOf(const core::Text& address) {
    const core::Text path = address.substr(0, address.find('?'));
    return path.substr(0, path.rfind('/'));
}

std::vector<SurveyEntry> entriesFor(const std::vector<core::Text>& dates, const core::Text& pageAddress,
                                    bool numbered) {
    std::vector<SurveyEntry> entries;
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
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SurveyEntry& entry : entries) {
        list.push_back({{"date", entry.date}, {"title", entry.title}, {"url", entry.url}, {"number", entry.number}});
    }
    const auto optional = [](const std::optional<core::Text>& text) {
        return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json{};
    };
    return nlohmann::ordered_json{{"spanList", spanList},         {"table", table},
                                  {"spanDates", spanDates},       {"tableDate", optional(tableDate)},
                                  {"channel", optional(channel)}, {"entries", list}}
        .dump();
}

ListPage spanList(const std::vector<core::Text>& dates, const core::Text& pageAddress) {
    ListPage page;
    page.firstSpanDate = dates.empty() ? std::nullopt : std::optional<core::Text>{dates.front()};
    page.survey.spanList = true;
    page.survey.spanDates = static_cast<int>(dates.size());
    page.survey.entries = entriesFor(dates, pageAddress, false);
    return page;
}

ListPage tableList(const std::vector<core::Text>& dates, const core::Text& pageAddress) {
    ListPage page;
    page.survey.table = true;
    page.survey.tableDate = dates.empty() ? std::nullopt : std::optional<core::Text>{dates.front()};
    page.survey.entries = entriesFor(dates, pageAddress, true);
    return page;
}

ListPage bothLayouts(const std::vector<core::Text>& spanDates, const std::vector<core::Text>& tableDates,
                     const core::Text& pageAddress) {
    ListPage page = spanList(spanDates, pageAddress);
    page.survey.table = true;
    page.survey.tableDate = tableDates.empty() ? std::nullopt : std::optional<core::Text>{tableDates.front()};
    return page;
}

ListPage noList() { return ListPage{}; }

}  // namespace csrc::testing
