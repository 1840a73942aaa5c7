// SPDX-License-Identifier: MIT
#pragma once

// One run of the program over the simulated layer: the timeline is set up
// first, then run() plays the whole program from start-up to exit.

#include <string>
#include <vector>

#include "check/page_scripts.hpp"
#include "check/region_directory.hpp"
#include "core/user_texts.hpp"
#include "doubles/simulated_window_layer.hpp"
#include "monitor/monitor.hpp"

namespace csrc::testing {

inline const core::Text siteHost = "http://site.test";
inline const core::LocalDate scenarioDay{2024, 3, 7};
inline const core::Text scenarioToday = "2024-03-07";

inline core::Text addressOf(std::string_view region) {
    for (const check::RegionEntry& entry : check::regionDirectory) {
        if (entry.displayName == region) return siteHost + core::Text{entry.pagePath};
    }
    return {};
}

inline core::Text alertFor(std::string_view region) {
    return "alert [信息：] " + core::Text{region} + core::Text{core::texts::updateNotice};
}

inline core::Text noticeFor(std::string_view region, std::string_view reason) {
    return "notice [提示：] " + core::Text{region} + "：未能读取最新日期（" + core::Text{reason} + "）。";
}

inline core::Text dateQueryOn(std::string_view region) {
    return "script " + core::Text{check::newestDateQuery} + " on " + addressOf(region);
}

// How the scripted browser logs the list survey, which follows the date query.
inline core::Text listSurveyOn(std::string_view region) { return "script (list survey) on " + addressOf(region); }

// The scripts of one check after its clean-up: the date query and the list survey.
inline constexpr std::size_t readingScripts = 2;

struct Scenario {
    int loadBoundSeconds = 30;
    EventLog log;
    SimulatedWindowLayer layer{log, scenarioDay};
    int exitCode = 0;

    void page(std::string_view region, ScriptedPage page) { layer.browser().setPage(addressOf(region), page); }

    void run() {
        // A scenario that forgets to close the window ends once its timeline
        // has played, as if the user closed it then.
        exitCode = monitor::runProgram(layer, layer.browser(), siteHost,
                                       {loadBoundSeconds, [this](const core::Text& line) { log.add("log " + line); }});
    }

    std::vector<std::string> lines(const std::string& prefix) const { return log.startingWith(prefix); }
    long count(const std::string& line) const {
        long n = 0;
        for (const std::string& l : log.lines()) n += (l == line);
        return n;
    }
};

}  // namespace csrc::testing
