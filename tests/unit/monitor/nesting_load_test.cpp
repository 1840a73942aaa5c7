// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>

#include "doubles/window_scenario.hpp"

namespace csrc::testing {
namespace {

// The address in a date-query line of the log: "script <query> on <address>".
core::Text queriedAddress(const std::string& line) { return line.substr(line.rfind(" on ") + 4); }

// Every alert rests on the page queried just before it, and names the region
// of that page.
void expectEveryAlertNamesThePageItReadToday(const Scenario& s) {
    const std::string queryPrefix = "script " + core::Text{check::newestDateQuery} + " on ";
    core::Text lastQueried;
    int alerts = 0;
    for (const std::string& line : s.log.lines()) {
        if (line.rfind(queryPrefix, 0) == 0) {
            lastQueried = queriedAddress(line);
        } else if (line.rfind("alert", 0) == 0) {
            ++alerts;
            bool matched = false;
            for (const std::string_view region : check::regionDisplayNames) {
                matched = matched || (line == alertFor(region) && addressOf(region) == lastQueried);
            }
            EXPECT_TRUE(matched) << line << " after reading " << lastQueried;
        }
    }
    EXPECT_GT(alerts, 0);
}

TEST(Nesting, FiftySelectionsEachInsideThePreviousPollUnwindInnermostFirst) {
    constexpr int depth = 50;
    Scenario s;
    // Each load outlasts the next selection, so every selection nests in the
    // poll of the one before.
    s.page("上海", {.loadMilliseconds = 20'000, .firstDate = scenarioToday});
    for (int i = 0; i < depth; ++i) {
        s.layer.acceptsItemAt(3000 + 600 * static_cast<std::uint64_t>(i), "上海");
    }
    s.layer.closesWindowAt(400'000);
    s.run();

    EXPECT_EQ(s.layer.regionEventsRaised(), depth);
    EXPECT_EQ(s.layer.deepestRegionNesting(), depth);
    const core::Text load = "load " + addressOf("上海");
    EXPECT_EQ(s.count(load), depth);
    EXPECT_EQ(s.count(dateQueryOn("上海")), depth) << "each flow checks once, on the page shown then";
    EXPECT_EQ(s.lines("alert"), std::vector<std::string>(depth, alertFor("上海")));
    // Every load happens before the first check: the innermost flow checks first.
    long lastLoad = -1;
    for (long i = 0; i < static_cast<long>(s.log.lines().size()); ++i) {
        if (s.log.lines()[static_cast<std::size_t>(i)] == load) lastLoad = i;
    }
    EXPECT_LT(lastLoad, s.log.indexOf(dateQueryOn("上海")));
    EXPECT_EQ(s.layer.browser().scriptRunsWhileLoading(), 0);
    EXPECT_EQ(s.layer.browser().staleHandleRuns(), 0);
    EXPECT_EQ(s.exitCode, 0);
}

TEST(Nesting, BurstOfTwoHundredSelectionsIsHandledInFullAndAlertsOnlyOnTodaysPages) {
    constexpr int burst = 200;
    Scenario s;
    // Every other row from 北京 on is dated today; the rest are not.
    for (std::size_t row = 1; row < check::regionDisplayNames.size(); row += 2) {
        s.page(check::regionDisplayNames[row], {.loadMilliseconds = 150, .firstDate = scenarioToday});
    }
    s.layer.typesSettleTextAt(2000, "0.4");
    core::Text lastPicked;
    for (int i = 0; i < burst; ++i) {
        lastPicked = core::Text{check::regionDisplayNames[static_cast<std::size_t>(i * 5 % 37)]};
        s.layer.acceptsItemAt(3000 + 20 * static_cast<std::uint64_t>(i), lastPicked);
    }
    constexpr std::uint64_t closeAt = 5'000'000;
    s.layer.closesWindowAt(closeAt);
    s.run();

    EXPECT_EQ(s.layer.regionEventsRaised(), burst) << "every accepted item raised its event once";
    EXPECT_GT(s.layer.deepestRegionNesting(), 1);
    expectEveryAlertNamesThePageItReadToday(s);
    const std::vector<std::string> loads = s.lines("load ");
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.back(), "load " + addressOf(lastPicked));
    const std::vector<std::string> queries = s.lines("script " + core::Text{check::newestDateQuery});
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(queries.back(), dateQueryOn(lastPicked)) << "the flows unwind on the page picked last";
    EXPECT_LT(s.layer.browser().scriptTimes().back(), closeAt) << "all flows ended before the close";
    EXPECT_EQ(s.layer.browser().scriptRunsWhileLoading(), 0);
    EXPECT_EQ(s.layer.browser().staleHandleRuns(), 0);
    EXPECT_EQ(s.exitCode, 0);
}

struct WaitCase {
    const char* name;
    std::uint64_t pickAt;  // a second selection, 北京, at this time
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class SelectionDuringAWait : public ::testing::TestWithParam<WaitCase> {};

// 上海 (slow, not today) is picked at 3000 ms with a 2 s settle delay; 北京
// (today) is picked during one of 上海's waits, or during a wait of a flow
// nested in it. Whatever the wait, the nested flow runs in full inside it,
// the interrupted flow resumes on 北京's page and every alert names 北京.
TEST_P(SelectionDuringAWait, NestedFlowRunsInFullAndTheResumedOneReadsTheNewPage) {
    Scenario s;
    s.page("上海", {.loadMilliseconds = 2000});
    s.page("北京", {.loadMilliseconds = 1000, .firstDate = scenarioToday});
    s.layer.typesSettleTextAt(2000, "2");
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.acceptsItemAt(GetParam().pickAt, "北京");
    // A third pick of 北京 that lands in the nested flow's own waits.
    s.layer.acceptsItemAt(GetParam().pickAt + 600, "北京");
    s.layer.closesWindowAt(40'000);
    s.run();

    EXPECT_EQ(s.layer.regionEventsRaised(), 3);
    EXPECT_EQ(s.layer.deepestRegionNesting(), 3);
    EXPECT_EQ(s.count(dateQueryOn("上海")), 0) << "no check outlives the page it was meant for";
    EXPECT_GE(s.count(dateQueryOn("北京")), 3);
    EXPECT_EQ(s.lines("alert"),
              std::vector<std::string>(static_cast<std::size_t>(s.count(dateQueryOn("北京"))), alertFor("北京")));
    EXPECT_EQ(s.layer.browser().scriptRunsWhileLoading(), 0);
    EXPECT_EQ(s.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Waits, SelectionDuringAWait,
                         ::testing::Values(WaitCase{"InAPoll", 3700}, WaitCase{"InASettleWait", 5800}),
                         [](const auto& info) { return std::string{info.param.name}; });

struct StartCloseCase {
    const char* name;
    std::uint64_t closeAt;
    const char* settleText;
};

void PrintTo(const StartCloseCase& c, std::ostream* out) { *out << c.name; }

class CloseDuringTheFirstCheck : public ::testing::TestWithParam<StartCloseCase> {};

// The window is hidden during the first check, so only the program itself
// could close it; if it goes, the first check stops like any other flow.
TEST_P(CloseDuringTheFirstCheck, StopsTheCheckShowsNothingAndEnds) {
    Scenario s;
    s.page("证监会总站", {.loadMilliseconds = 3000, .firstDate = scenarioToday});
    s.layer.typesSettleTextAt(1, GetParam().settleText);  // at 0 it would meet the window unmade
    s.layer.closesWindowAt(GetParam().closeAt);
    s.run();
    EXPECT_EQ(s.count(dateQueryOn("证监会总站")), 0);
    EXPECT_TRUE(s.lines("alert").empty());
    EXPECT_EQ(s.log.indexOf("MainWindow shown"), -1);
    EXPECT_EQ(s.log.indexOf("new-window navigation on"), -1);
    EXPECT_EQ(s.count("released the script runner"), 1);
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_LT(s.layer.now(), GetParam().closeAt + 1000);
}

INSTANTIATE_TEST_SUITE_P(Waits, CloseDuringTheFirstCheck,
                         ::testing::Values(StartCloseCase{"InTheFirstPoll", 1200, "1"},
                                           StartCloseCase{"InTheFirstSettleWait", 4000, "5"},
                                           StartCloseCase{"InAHugeSettleWait", 60'000, "1e400"}),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST(Nesting, CloseDuringAHugeSettleWaitOfARegionEndsTheProgramSoon) {
    Scenario s;
    s.page("北京", {.firstDate = scenarioToday});
    s.layer.typesSettleTextAt(2000, "99999999");  // held at the longest delay, about 24.8 days
    s.layer.acceptsItemAt(3000, "北京");
    s.layer.closesWindowAt(90'000);
    s.run();
    EXPECT_EQ(s.count(dateQueryOn("北京")), 0);
    EXPECT_TRUE(s.lines("alert").empty());
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_LT(s.layer.now(), 91'000u);
}

// A check resumed after one nested in its settle wait is long past its own
// deadline; its statements still get enough time to read the page shown then.
TEST(Nesting, ACheckResumedPastItsDeadlineStillReadsThePageShownThen) {
    Scenario s;
    s.layer.typesSettleTextAt(1000, "40");
    s.page("上海", {.firstDate = scenarioToday, .answerMilliseconds = 200});
    s.page("北京", {.firstDate = scenarioToday, .answerMilliseconds = 200});
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.acceptsItemAt(10'000, "北京");
    s.layer.closesWindowAt(200'000);
    s.run();
    // 北京's check inside 上海's settle wait, then 上海's, resumed on 北京's
    // page; 北京's row comes before 上海's, so the pass loads nothing more.
    EXPECT_EQ(s.lines("alert"), std::vector<std::string>(2, alertFor("北京")));
    EXPECT_TRUE(s.lines("notice").empty());
    const std::vector<std::chrono::milliseconds>& limits = s.layer.browser().scriptLimits();
    ASSERT_FALSE(limits.empty());
    EXPECT_TRUE(std::all_of(limits.begin(), limits.end(),
                            [](std::chrono::milliseconds limit) { return limit >= std::chrono::milliseconds{1000}; }));
    expectEveryAlertNamesThePageItReadToday(s);
}

}  // namespace
}  // namespace csrc::testing
