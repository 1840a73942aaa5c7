// SPDX-License-Identifier: MIT
#include "list_page.hpp"

#include <nlohmann/json.hpp>

namespace csrc::testing {

namespace {

// The query is cut first, since a slash in it would otherwise be taken for the last one of the
// path: /c1/list.shtml?p=a/b gives /c1.
Text folderOf(const Text& address) {
    const Text path = address.substr(0, address.find('?'));
    return path.substr(0, path.rfind('/'));
}

// Makes at most 20 entries, as if the list had further pages. Serials count down from the number
// of dates, so 25 dates give 25 to 6.
std::vector<SurveyEntry> entriesFor(const std::vector<Text>& dates, const Text& pageAddress, bool numbered) {
    std::vector<SurveyEntry> entries;
    for (std::size_t n = 0; n < dates.size() && n < 20; ++n) {
        const Text serial = std::to_string(dates.size() - n);
        // The serial in the address keeps entries of the same date apart.
        entries.push_back(SurveyEntry{dates[n], "行政处罚决定书（" + serial + "号）",
                                      folderOf(pageAddress) + "/t" + dates[n] + "_" + serial + ".shtml",
                                      numbered ? "〔2026〕" + serial + "号" : ""});
    }
    return entries;
}

}  // namespace

// Writes the keys in the order given here, as ordered_json does not sort them.
Text ListSurveyAnswer::json() const {
    // Begun as an array so that a page without entries gives [] and not null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SurveyEntry& entry : entries) {
        list.push_back({{"date", entry.date}, {"title", entry.title}, {"url", entry.url}, {"number", entry.number}});
    }
    // An absent text becomes null, so the key is still there.
    const auto optional = [](const std::optional<Text>& text) {
        return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json{};
    };
    return nlohmann::ordered_json{{"spanList", spanList},         {"table", table},
                                  {"spanDates", spanDates},       {"tableDate", optional(tableDate)},
                                  {"channel", optional(channel)}, {"entries", list}}
        .dump();
}

// The count covers all the dates while the entries stop at 20: 25 dates give a count of 25 with 20
// entries. Without dates the list is still there, but has no first date.
ListPage spanList(const std::vector<Text>& dates, const Text& pageAddress) {
    ListPage page;
    page.firstSpanDate = dates.empty() ? std::nullopt : std::optional<Text>{dates.front()};
    page.survey.spanList = true;
    page.survey.spanDates = static_cast<int>(dates.size());
    page.survey.entries = entriesFor(dates, pageAddress, false);
    return page;
}

// Unlike the span list, it sets no first span date, and its entries carry a document number.
ListPage tableList(const std::vector<Text>& dates, const Text& pageAddress) {
    ListPage page;
    page.survey.table = true;
    page.survey.tableDate = dates.empty() ? std::nullopt : std::optional<Text>{dates.front()};
    page.survey.entries = entriesFor(dates, pageAddress, true);
    return page;
}

// The entries come from the span dates alone; of the table's dates just the first is used.
ListPage bothLayouts(const std::vector<Text>& spanDates, const std::vector<Text>& tableDates, const Text& pageAddress) {
    ListPage page = spanList(spanDates, pageAddress);
    page.survey.table = true;
    page.survey.tableDate = tableDates.empty() ? std::nullopt : std::optional<Text>{tableDates.front()};
    return page;
}

ListPage noList() { return ListPage{}; }

}  // namespace csrc::testing
