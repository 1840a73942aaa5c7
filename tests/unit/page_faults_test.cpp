/*
 * Plays the whole program over the simulated layer with one scripted page at a time and checks
 * from the log whether it alerted. Each PageCase runs twice, once as the page of a region picked
 * in the window and once as the head office page checked at start-up. Both tests put the page and
 * the window's closing on the Scenario's timeline before run(), because run() returns only when
 * the program has exited. After that they only count log lines and, for the region, look at the
 * exit code.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "scenario.hpp"

namespace csrc::testing {
namespace {

using monitor::pageCleanupScripts;

// What a list page can do wrong, and whether the check may alert on it. The
// clean-up statements and the date query run on every one of them: a fault
// never skips the check, it only fails to match.
struct PageCase {
    const char* name;
    ScriptedPage page;
    bool alerts;
};

// GoogleTest finds this overload by its name and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

// Today's date followed by 4 MiB of filler: a check that compared only the first ten characters
// would alert on it.
const Text hugeAnswer = scenarioToday + Text(4 << 20, 'x');

class PageFaults : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageFaults, RegionPageAlertsOnlyWhenItsOwnFirstDateIsToday) {
    Scenario s;
    s.page("上海", GetParam().page);
    // The region is picked at 3 s, after the start-up check, and the window closes at 12 s, which
    // leaves the region's check time to finish.
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.closesWindowAt(12'000);
    s.run();

    const Text shanghai = addressOf("上海");
    for (const std::string_view statement : pageCleanupScripts) {
        // The page's address is part of the logged line, so scripts run on the head office page at
        // start-up do not add to this count.
        EXPECT_EQ(s.count("script " + Text{statement} + " on " + shanghai), 1) << statement;
    }
    EXPECT_EQ(s.count(dateQueryOn("上海")), 1) << "the check runs whatever the page";
    // Comparing the whole list also shows that the start-up check, whose page is not scripted
    // here, raised no alert of its own.
    EXPECT_EQ(s.lines("alert"), GetParam().alerts ? std::vector<std::string>{alertFor("上海")}
                                                   : std::vector<std::string>{});
    EXPECT_EQ(s.exitCode, 0);
}

TEST_P(PageFaults, HeadOfficePageAtStartUpFollowsTheSameRule) {
    Scenario s;
    s.page("证监会总站", GetParam().page);
    s.layer.closesWindowAt(8000);
    s.run();
    EXPECT_EQ(s.count(dateQueryOn("证监会总站")), 1);
    EXPECT_EQ(s.lines("alert").size(), GetParam().alerts ? 1u : 0u);
    EXPECT_NE(s.log.indexOf("MainWindow shown"), -1) << "the window appears after the first check";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageFaults,
    ::testing::Values(
        PageCase{"FirstEntryToday", {.firstDate = scenarioToday}, true},
        PageCase{"WithoutJquery", {.firstDate = scenarioToday, .hasJquery = false}, false},
        PageCase{"NoDateSpan", {.firstDate = std::nullopt}, false},
        PageCase{"LeadingBlank", {.firstDate = " " + scenarioToday}, false},
        PageCase{"TrailingBlank", {.firstDate = scenarioToday + " "}, false},
        PageCase{"LeadingLineBreak", {.firstDate = "\n" + scenarioToday}, false},
        PageCase{"TrailingCrLf", {.firstDate = scenarioToday + "\r\n"}, false},
        PageCase{"EmptyAnswer", {.firstDate = Text{}}, false},
        PageCase{"HugeAnswerStartingWithToday", {.firstDate = hugeAnswer}, false},
        PageCase{"ScriptTimedOut", {.firstDate = "Error: the page did not answer the script within 10 s"}, false},
        PageCase{"RedirectedToAnotherHost",
                 {.firstDate = scenarioToday, .shownAt = "http://elsewhere.test/csrc/zfxxgk_zdgk.shtml"}, false},
        PageCase{"RedirectedToALookAlikeHost",
                 {.firstDate = scenarioToday, .shownAt = siteHost + ".elsewhere.test/zfxxgk_zdgk.shtml"}, false},
        PageCase{"RedirectedToAnotherPort", {.firstDate = scenarioToday, .shownAt = siteHost + ":8080/x"}, false},
        PageCase{"ErrorPageOfTheEngine", {.firstDate = scenarioToday, .shownAt = "about:blank"}, false},
        PageCase{"RedirectedWithinTheSite", {.firstDate = scenarioToday, .shownAt = siteHost + "/moved/list.shtml"},
                 true}),
    [](const auto& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace csrc::testing
