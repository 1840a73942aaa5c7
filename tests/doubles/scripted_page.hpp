// SPDX-License-Identifier: MIT
#pragma once

// What one address shows, for the window's browser double and the sweep's
// page double alike: how long it loads, how its scripts answer and what its
// list holds. Each double keeps its own clock and its own way of waiting;
// what the page says is decided here, once.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "check/page_scripts.hpp"
#include "core/browser_component.hpp"
#include "core/text.hpp"
#include "doubles/list_page.hpp"

namespace csrc::testing {

struct ScriptedPage {
    std::optional<std::int32_t> loadMilliseconds = 100;  // nothing: the load never finishes
    // A page of the date element alone, in no list container, so that the
    // date query reads it as it is written; none: no span.date.
    std::optional<core::Text> firstDate = core::Text{"2020-01-02"};
    bool hasJquery = true;
    // Where the page ends up after redirects, if not at its own address; ""
    // when the view shows no page.
    std::optional<core::Text> shownAt = std::nullopt;
    core::PageLoadReport report = {};
    bool answersReading = true;           // false: the reading scripts' limits pass unanswered
    bool answersCleanup = true;           // false: so do the clean-up statements' (a page stuck in a loop)
    std::int32_t answerMilliseconds = 0;  // how long the page takes to answer a script
    // The page's list for both reading scripts; none: firstDate alone.
    std::optional<ListPage> list = std::nullopt;
    // The page's process crashes during this many loads of it, from the
    // first, when the date query is run: then nothing answers, the view shows
    // no page and the report says the process crashed.
    int crashingLoads = 0;
    // The page's list comes from a data request the page makes once it has
    // loaded, answered this long after the load; none: the list comes with
    // the page. Until then its containers show empty.
    std::optional<std::int32_t> listDataMilliseconds = std::nullopt;
    // The data request is answered as a site holding back requests does
    // (HTTP 403): the list never fills.
    bool listDataRefused = false;
    // What the address gives on its second, third … load instead; the last repeats.
    std::vector<ScriptedPage> laterLoads = {};
};

// Whether the list shows, sinceLoad milliseconds after the page's load ended.
inline bool listHasCome(const ScriptedPage& page, std::int64_t sinceLoad) {
    return !page.listDataMilliseconds || (!page.listDataRefused && sinceLoad >= *page.listDataMilliseconds);
}

// What the engine tells of the page sinceLoad milliseconds after its load
// ended (negative: still loading), its data request included.
inline core::PageLoadReport reportOf(const ScriptedPage& page, std::int64_t sinceLoad) {
    core::PageLoadReport report = page.report;
    report.data.observed = true;  // as the WebKitGTK engine tells
    if (page.listDataMilliseconds && sinceLoad >= 0) {
        report.data.started = 1;
        if (sinceLoad >= *page.listDataMilliseconds) {
            report.data.answered = 1;
            if (page.listDataRefused) {
                report.data.refused = 1;
                report.data.firstRefusal = "the data request of the list got HTTP 403";
            }
        }
    }
    return report;
}

// What the page shows on its nth load of the address, counted from 1.
inline const ScriptedPage& onLoad(const ScriptedPage& page, std::size_t load) {
    if (load <= 1 || page.laterLoads.empty()) return page;
    return page.laterLoads[std::min(load - 2, page.laterLoads.size() - 1)];
}

enum class PageScript { cleanup, listLook, dateQuery, listSurvey, unknown };

inline PageScript scriptOf(std::string_view code) {
    if (code == check::newestDateQuery) return PageScript::dateQuery;
    if (code == check::listSurveyScript) return PageScript::listSurvey;
    if (code == check::listPresenceProbe) return PageScript::listLook;
    if (std::ranges::find(check::pageCleanupScripts, code) != check::pageCleanupScripts.end()) {
        return PageScript::cleanup;
    }
    return PageScript::unknown;
}

// What the page answers to code once it answers at all, as the engine turns
// the value into text; listCome: whether its list has come.
inline core::Text answerOf(const ScriptedPage& page, std::string_view code, bool listCome = true) {
    const core::Text noJquery = "ReferenceError: Can't find variable: $";
    const PageScript script = scriptOf(code);
    if (script == PageScript::cleanup) return page.hasJquery ? "[object Object]" : noJquery;
    if (script == PageScript::unknown) return "ReferenceError: unknown script";
    const ListPage whole = page.list ? *page.list : dateOnly(page.firstDate);
    const ListPage list = listCome ? whole : whole.beforeItsData();
    if (script == PageScript::listLook) return list.presence();
    if (script == PageScript::listSurvey) return list.surveyAnswer();
    if (!page.hasJquery) return noJquery;
    return list.firstSpanDate.value_or("TypeError: undefined is not an object");
}

}  // namespace csrc::testing
