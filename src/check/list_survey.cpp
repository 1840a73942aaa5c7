// SPDX-License-Identifier: MIT
#include "check/list_survey.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <limits>

#include "check/answer_text.hpp"
#include "check/date_forms.hpp"

namespace csrc::check {

namespace {

using Json = nlohmann::json;

// The survey script stops at 20 too, but parseListSurvey accepts an array of any length, so
// listEntries applies the limit again.
constexpr std::size_t maximumEntries = 20;

// Reads member `name` of `object` into `out` when it has the JSON type the
// survey writes; false otherwise. Nothing here throws.
bool readBool(const Json& object, const char* name, bool& out) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_boolean()) {
        return false;
    }
    out = found->get<bool>();
    return true;
}

bool readText(const Json& object, const char* name, core::Text& out) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) {
        return false;
    }
    out = found->get<core::Text>();
    return true;
}

bool readOptionalText(const Json& object, const char* name, std::optional<core::Text>& out) {
    const auto found = object.find(name);
    if (found == object.end()) {
        // A missing member is a failure, while a null one is a valid answer that means no value;
        // the survey writes null for a page without the tag or an entry.
        return false;
    }
    if (found->is_null()) {
        out.reset();
        return true;
    }
    if (!found->is_string()) {
        return false;
    }
    out = found->get<core::Text>();
    return true;
}

bool readCount(const Json& object, const char* name, int& out) {
    const auto found = object.find(name);
    // Refuses -1 and 3.0, which are not unsigned JSON numbers, and anything above the largest int,
    // which the cast below could not hold.
    if (found == object.end() || !found->is_number_unsigned() ||
        found->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        return false;
    }
    out = static_cast<int>(found->get<std::uint64_t>());
    return true;
}

bool isWebAddress(const core::Text& url) { return url.starts_with("https://") || url.starts_with("http://"); }

// A link that leads to no page (none written, an empty one, a fragment, a script's)
// has no address; a web address off the site is kept as the page resolved it.
std::optional<core::Text> entryAddress(
    const ListSurvey::RawEntry& raw,
    const std::function<std::optional<core::Text>(const core::Text& url)>& siteAddress) {
    // The comparison uses a trimmed, lower-case copy, so " JavaScript:void(0)" is recognised as a
    // script's link; the address returned still comes from raw.url.
    core::Text written{trimmed(raw.href)};
    std::transform(written.begin(), written.end(), written.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    // The link as written has to be tested as well as the resolved one: a browser resolves "" or
    // "#" against the page's own address, which would pass as a web address.
    if (written.empty() || written.starts_with("#") || written.starts_with("javascript:") || !isWebAddress(raw.url)) {
        return std::nullopt;
    }
    if (std::optional<core::Text> onSite = siteAddress(raw.url)) {
        return onSite;
    }
    return raw.url;
}

}  // namespace

std::optional<ListSurvey> parseListSurvey(std::string_view answer) {
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
    // is no object and so ends in the same empty result as a JSON value of another kind.
    const Json json = Json::parse(answer.begin(), answer.end(), nullptr, false);
    if (!json.is_object()) {
        return std::nullopt;
    }
    ListSurvey survey;
    core::Text layout;
    // All six members must be present with their types; the layout goes into a local text first
    // because it still has to be matched to the enum.
    if (!readBool(json, "spanList", survey.spanList) || !readBool(json, "table", survey.table) ||
        !readCount(json, "spanDates", survey.spanDates) || !readText(json, "layout", layout) ||
        !readOptionalText(json, "firstDate", survey.firstDate) || !readOptionalText(json, "channel", survey.channel)) {
        return std::nullopt;
    }
    if (layout == "table") {
        survey.layout = ListSurvey::Layout::table;
    } else if (layout == "spanList") {
        // The word "none" keeps the default layout, and a word outside these three refuses the
        // answer.
        survey.layout = ListSurvey::Layout::spanList;
    } else if (layout != "none") {
        return std::nullopt;
    }
    const auto entries = json.find("entries");
    if (entries == json.end() || !entries->is_array()) {
        return std::nullopt;
    }
    for (const Json& item : *entries) {
        ListSurvey::RawEntry entry;
        if (!item.is_object() || !readText(item, "date", entry.date) || !readText(item, "title", entry.title) ||
            !readText(item, "href", entry.href) || !readText(item, "url", entry.url) ||
            !readText(item, "number", entry.number)) {
            // One malformed entry refuses the whole survey, so a caller never gets a list with
            // that entry silently dropped.
            return std::nullopt;
        }
        survey.entries.push_back(std::move(entry));
    }
    return survey;
}

std::vector<ListEntry> listEntries(const ListSurvey& survey,
                                   const std::function<std::optional<core::Text>(const core::Text& url)>& siteAddress) {
    std::vector<ListEntry> entries;
    // Keeps the list's order and does not remove duplicates.
    for (const ListSurvey::RawEntry& raw : survey.entries) {
        if (entries.size() == maximumEntries) {
            break;
        }
        // An unreadable date does not cost the entry its place: "2026年3月5日" becomes 2026-03-05,
        // while a text such as "soon" becomes an empty date beside the title, address and number.
        entries.push_back(ListEntry{entryDate(raw.date).value_or(core::Text{}), foldedBlanks(raw.title),
                                    entryAddress(raw, siteAddress), foldedBlanks(raw.number)});
    }
    return entries;
}

}  // namespace csrc::check
