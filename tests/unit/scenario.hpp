// SPDX-License-Identifier: MIT
#pragma once

// One run of the program over the simulated layer: the timeline is set up
// first, then run() plays the whole program from start-up to exit.

#include <string>
#include <vector>

#include "core/user_texts.hpp"
#include "monitor/monitor.hpp"
#include "monitor/page_scripts.hpp"
#include "monitor/region_directory.hpp"
#include "simulated_layer.hpp"

namespace csrc::testing {

inline const Text siteHost = "http://site.test";
inline const ui::LocalDate scenarioDay{2024, 3, 7};
inline const Text scenarioToday = "2024-03-07";

inline Text addressOf(std::string_view region) {
    for (const monitor::RegionEntry& entry : monitor::regionDirectory) {
        if (entry.displayName == region) return siteHost + Text{entry.pagePath};
    }
    return {};
}

inline Text alertFor(std::string_view region) { return "alert [信息：] " + Text{region} + Text{texts::updateNotice}; }

inline Text noticeFor(std::string_view region, std::string_view reason) {
    return "notice [提示：] " + Text{region} + "：未能读取最新日期（" + Text{reason} + "）。";
}

inline Text dateQueryOn(std::string_view region) {
    return "script " + Text{monitor::newestDateQuery} + " on " + addressOf(region);
}

// How the scripted browser logs the list survey, which follows the date query.
inline Text listSurveyOn(std::string_view region) { return "script (list survey) on " + addressOf(region); }

// The scripts of one check after its clean-up: the date query and the list survey.
inline constexpr std::size_t readingScripts = 2;

struct Scenario {
    int loadBoundSeconds = 30;
    EventLog log;
    SimulatedLayer layer{log, scenarioDay};
    int exitCode = 0;

    void page(std::string_view region, ScriptedPage page) { layer.browser().setPage(addressOf(region), page); }

    void run() {
        // A scenario that forgets to close the window ends once its timeline
        // has played, as if the user closed it then.
        exitCode = monitor::runProgram(layer, layer.browser(), siteHost,
                                       {loadBoundSeconds, [this](const Text& line) { log.add("log " + line); }});
    }

    std::vector<std::string> lines(const std::string& prefix) const { return log.startingWith(prefix); }
    long count(const std::string& line) const {
        long n = 0;
        for (const std::string& l : log.lines()) n += (l == line);
        return n;
    }
};

}  // namespace csrc::testing
