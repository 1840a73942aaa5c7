// SPDX-License-Identifier: MIT
#include "backfill/service_answer.hpp"

#include <nlohmann/json.hpp>

#include <string>

#include "backfill/backfill_texts.hpp"
#include "backfill/row_content.hpp"
#include "check/answer_text.hpp"
#include "check/list_survey.hpp"

namespace csrc::backfill {

namespace {

using Json = nlohmann::json;

// Turns the request script's raw result into a page of entries or a one-line reason.
// readServiceAnswer checks the script's own envelope, an object with a channel and a status, and
// pageOf then checks the service's answer inside it, from status through body to JSON shape.
// rowsOf runs only once those checks have passed and builds entries through listEntries, with
// links made absolute by resolvedLink. Refusals found in the envelope ask for a reload; those
// found by pageOf do not.
ServiceAnswer refused(core::Text why, bool reload = false) {
    return ServiceAnswer{ServiceAnswer::Kind::refused, {}, std::move(why), reload};
}

// A field that is missing, null or a number comes back empty, because get would throw on a value
// that is not a string.
core::Text textOf(const Json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<core::Text>() : core::Text{};
}

// An integer id becomes its digits, 4711 giving "4711". An empty string, null or a fraction gives
// none.
std::optional<core::Text> idOf(const Json& row) {
    const auto found = row.find("manuscriptId");
    if (found == row.end()) {
        return std::nullopt;
    }
    if (found->is_string() && !found->get<core::Text>().empty()) {
        return found->get<core::Text>();
    }
    if (found->is_number_integer()) {
        return found->dump();
    }
    return std::nullopt;
}

// JSON cannot start with '<', so the body gives a web page away even when the declared type does
// not.
bool looksLikeWebPage(std::string_view type, std::string_view body) {
    return type.find("html") != std::string_view::npos || check::trimmed(body).starts_with('<');
}

// The rows of the service's results, each read as the sweep reads the same
// entry from the page: listEntries over a survey of that one entry.
std::vector<ServiceRow> rowsOf(const Json& results, const core::Text& base, const AnswerContext& context) {
    // Read once for all rows; without an origin for the site's host, siteAddress gives nothing for
    // each link.
    const std::optional<core::Origin> site = context.originOf(context.siteHost);
    const auto siteAddress = [&](const core::Text& url) -> std::optional<core::Text> {
        return site ? check::siteEntryAddress(url, *site, context.originOf) : std::nullopt;
    };
    std::vector<ServiceRow> rows;
    for (const Json& row : results) {
        core::Text date = textOf(row, "publishedTimeStr");
        if (date.empty()) {
            date = textOf(row, "date");
        }
        const core::Text link = textOf(row, "url");
        check::ListSurvey one;
        one.entries.push_back(
            {std::move(date), textOf(row, "title"), link, resolvedLink(link, base), textOf(row, "wenhao")});
        // The survey holds a single entry and front() takes the first result, so listEntries has
        // to return an entry for it.
        std::vector<check::ListEntry> read = check::listEntries(one, siteAddress);
        rows.push_back(ServiceRow{std::move(read.front()), idOf(row),
                                  decisionTextOf(textOf(row, "content"), textOf(row, "contentHtml"))});
    }
    return rows;
}

// The order of the checks decides which reason is reported: a 403 with an HTML body is named by
// its status, since the web page test is reached only with 200. The caller has already made sure
// that status is an integer.
ServiceAnswer pageOf(const Json& outcome, const AnswerContext& context) {
    const int status = outcome.value("status", 0);
    const core::Text type = textOf(outcome, "type");
    const core::Text body = textOf(outcome, "body");
    if (status == 0) {
        const core::Text error = textOf(outcome, "error");
        return refused(core::filledIn(core::translated(texts::answerNoConnection),
                                      {{"why", error.empty() ? "no answer" : check::quoted(error)}}));
    }
    if (status != 200) {
        return refused(core::filledIn(core::translated(texts::answerHttpStatus), {{"status", std::to_string(status)}}));
    }
    if (check::trimmed(body).empty()) {
        return refused(core::Text{core::translated(texts::answerEmpty)});
    }
    if (looksLikeWebPage(type, body)) {
        return refused(core::Text{core::translated(texts::answerWebPage)});
    }
    const Json answer = Json::parse(body.begin(), body.end(), nullptr, false);
    if (answer.is_discarded()) {
        return refused(core::Text{core::translated(texts::answerNotJson)});
    }
    const Json* const data = answer.is_object() && answer.contains("data") ? &answer["data"] : nullptr;
    // Each test guards the next, since [] on a const object needs the key to be present.
    if (data == nullptr || !data->is_object() || !data->contains("results") || !(*data)["results"].is_array() ||
        !data->contains("total") || !(*data)["total"].is_number_integer() || (*data)["total"].get<std::int64_t>() < 0) {
        return refused(core::Text{core::translated(texts::answerOtherShape)});
    }
    const Json& results = (*data)["results"];
    // One row that is not an object refuses the whole page rather than becoming a blank entry.
    for (const Json& row : results) {
        if (!row.is_object()) {
            return refused(core::Text{core::translated(texts::answerOtherShape)});
        }
    }
    const std::int64_t total = (*data)["total"].get<std::int64_t>();
    // After a known total of 120, a 0 is refused; with no known total, or a known 0, it is
    // accepted as an empty list.
    if (total == 0 && context.knownTotal.value_or(0) > 0) {
        return refused(
            core::filledIn(core::translated(texts::answerZeroTotal), {{"total", std::to_string(*context.knownTotal)}}));
    }
    return ServiceAnswer{
        ServiceAnswer::Kind::page, ListPage{total, rowsOf(results, textOf(outcome, "base"), context)}, {}, false};
}

}  // namespace

ServiceAnswer readServiceAnswer(const core::ScriptResult& result, const AnswerContext& context) {
    if (!result.answered) {
        return refused(core::Text{core::translated(texts::answerUnanswered)}, true);
    }
    const Json outcome = Json::parse(result.text.begin(), result.text.end(), nullptr, false);
    if (!outcome.is_object() || !outcome.contains("channel")) {
        // The page's own error, or a page that broke the script.
        return refused(
            core::filledIn(core::translated(texts::answerScriptFailed), {{"why", check::quoted(result.text)}}), true);
    }
    // A channel that is present but not a string, such as null, is kept apart from a missing one,
    // which counts as a failed script.
    if (!outcome["channel"].is_string()) {
        return ServiceAnswer{
            ServiceAnswer::Kind::noChannel, {}, core::Text{core::translated(texts::answerNoChannel)}, false};
    }
    if (!outcome.contains("status") || !outcome["status"].is_number_integer()) {
        return refused(
            core::filledIn(core::translated(texts::answerScriptFailed), {{"why", check::quoted(result.text)}}), true);
    }
    return pageOf(outcome, context);
}

core::Text resolvedLink(std::string_view link, std::string_view base) {
    const std::string_view written = check::trimmed(link);
    if (written.empty()) {
        return {};
    }
    const std::size_t colon = written.find(':');
    const std::size_t firstOther = written.find_first_of("/?#");
    // A colon ends a scheme only before any /, ? or #: in a?t=1:2 it stands at 5, after the ? at
    // 1, so the link stays relative.
    if (colon != std::string_view::npos && colon > 0 && colon < firstOther) {
        return core::Text{written};  // it has a scheme of its own
    }
    const std::size_t schemeEnd = base.find("://");
    if (schemeEnd == std::string_view::npos) {
        return core::Text{written};
    }
    // The base lends only its scheme and colon, as the link brings its own slashes.
    if (written.starts_with("//")) {
        return core::Text{base.substr(0, schemeEnd + 1)} + core::Text{written};
    }
    const std::size_t pathStart = std::min(base.find('/', schemeEnd + 3), base.size());
    if (written.starts_with('/')) {
        return core::Text{base.substr(0, pathStart)} + core::Text{written};
    }
    const std::string_view withoutFragment = base.substr(0, std::min(base.find('#'), base.size()));
    if (written.starts_with('#')) {
        return core::Text{withoutFragment} + core::Text{written};
    }
    const std::string_view withoutQuery =
        withoutFragment.substr(0, std::min(withoutFragment.find('?'), withoutFragment.size()));
    if (written.starts_with('?')) {
        return core::Text{withoutQuery} + core::Text{written};
    }
    const std::size_t folderEnd = withoutQuery.rfind('/');
    if (folderEnd == std::string_view::npos || folderEnd < pathStart) {
        return core::Text{withoutQuery} + "/" + core::Text{written};
    }
    return core::Text{withoutQuery.substr(0, folderEnd + 1)} + core::Text{written};
}

}  // namespace csrc::backfill
