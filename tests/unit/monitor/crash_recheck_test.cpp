// SPDX-License-Identifier: MIT
// A check whose page's process crashed is made once more, whole, before any
// notice: the page loaded again, cleaned, the settle delay waited, read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check_report.hpp"
#include "check/check_sequence.hpp"
#include "doubles/window_scenario.hpp"

namespace csrc::testing {
namespace {

using check::pageCleanupScripts;

core::Text crashLine(std::string_view region) {
    return "log " + check::crashRecheckLogLine(core::Text{region}, addressOf(region));
}

TEST(CrashRecheck, TheWholeCheckIsMadeAgainAndOnlyItsOutcomeIsShown) {
    Scenario s;
    s.page("上海", {.firstDate = scenarioToday, .crashingLoads = 1});
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.closesWindowAt(20'000);
    s.run();

    const core::Text load = "load " + addressOf("上海");
    const long first = s.log.indexOf(load);
    const long crashed = s.log.indexOf(crashLine("上海"), first);
    const long again = s.log.indexOf(load, crashed);
    ASSERT_NE(first, -1);
    ASSERT_NE(crashed, -1) << "the log says the page's process crashed and the check is made again";
    ASSERT_NE(again, -1);
    EXPECT_GT(s.log.indexOf(dateQueryOn("上海"), again), again) << "the second attempt reads the page";
    for (const std::string_view statement : pageCleanupScripts) {
        const core::Text run = "script " + core::Text{statement} + " on " + addressOf("上海");
        EXPECT_EQ(s.count(run), 2) << statement;
        EXPECT_GT(s.log.indexOf(run, again), again) << "the page loaded again is cleaned again: " << statement;
    }
    EXPECT_EQ(s.lines("log check of 上海").size(), 2u) << "a log line for each attempt";
    EXPECT_EQ(s.lines("alert"), std::vector<std::string>{alertFor("上海")});
    EXPECT_TRUE(s.lines("notice").empty()) << "the crashed attempt is not told";
    // The second attempt waits the settle delay too: its date query comes a
    // second after its last clean-up statement. The scripts run in blocks:
    // the start-up check's, then the two attempts'.
    const std::vector<std::uint64_t>& times = s.layer.browser().scriptTimes();
    const std::size_t perCheck = pageCleanupScripts.size() + readingScripts;
    ASSERT_EQ(times.size(), 3 * perCheck);
    const std::size_t secondQuery = 2 * perCheck + pageCleanupScripts.size();
    EXPECT_GE(times[secondQuery] - times[secondQuery - 1], 1000u);
}

TEST(CrashRecheck, AtStartUpTheSecondAttemptIsMadeBeforeTheWindowAppears) {
    Scenario s;
    s.page("证监会总站", {.firstDate = scenarioToday, .crashingLoads = 1});
    s.layer.closesWindowAt(10'000);
    s.run();

    EXPECT_EQ(s.count("load " + addressOf("证监会总站")), 2);
    EXPECT_EQ(s.lines("alert"), std::vector<std::string>{alertFor("证监会总站") + " (MainWindow hidden)"});
    EXPECT_LT(s.log.indexOf(crashLine("证监会总站")), s.log.indexOf("MainWindow shown"));
}

TEST(CrashRecheck, ACheckNestedInTheSecondAttemptsWaitIsMadeOnceMoreOnItsOwn) {
    // 上海's second attempt is waiting out its settle delay (from 5 s on) when
    // 北京 is picked; 北京's page crashes too, and its own first attempt is
    // made once more. 上海's second attempt then reads what the view shows.
    Scenario s;
    s.page("上海", {.firstDate = scenarioToday, .crashingLoads = 1});
    s.page("北京", {.firstDate = scenarioToday, .crashingLoads = 1});
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.acceptsItemAt(5500, "北京");
    s.layer.closesWindowAt(30'000);
    s.run();

    EXPECT_EQ(s.count("load " + addressOf("上海")), 2);
    EXPECT_EQ(s.count("load " + addressOf("北京")), 2);
    EXPECT_EQ(s.count(crashLine("上海")), 1);
    EXPECT_EQ(s.count(crashLine("北京")), 1);
    EXPECT_TRUE(s.lines("notice").empty());
    EXPECT_EQ(s.lines("alert"), std::vector<std::string>(2, alertFor("北京")))
        << "北京's check, then 上海's second attempt, which reads 北京's page";
}

TEST(CrashRecheck, APageThatCannotBeReadForAnotherReasonIsNotCheckedAgain) {
    Scenario s;
    core::PageLoadReport notFound;
    notFound.httpStatus = 404;
    s.page("上海", {.firstDate = scenarioToday, .report = notFound});
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.closesWindowAt(12'000);
    s.run();

    EXPECT_EQ(s.count("load " + addressOf("上海")), 1);
    EXPECT_EQ(s.lines("notice"), std::vector<std::string>{noticeFor("上海", "网页返回 HTTP 404")});
}

}  // namespace
}  // namespace csrc::testing
