// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "doubles/window_scenario.hpp"

namespace csrc::testing {
namespace {

// A page that never finishes loading (an image that stalls) is checked as it
// stands once the loading bound has passed: from MainWindow's creation for
// the first page, from the address write for a region's.
constexpr std::optional<std::int32_t> never = std::nullopt;

// Polls look at once and then every 501 ms, so the first look past the 30 s bound comes at 60 ×
// 501 = 30,060 ms, inside the window of one poll interval that the test allows. The close at 40 s
// leaves room for the settle delay and the check before the window goes.
TEST(LoadBound, StalledHeadOfficePageIsCheckedAtTheBoundAndTheWindowThenAppears) {
    Scenario s;
    // The status of 200 marks a page that has answered but not finished. Its date therefore
    // counts, unlike that of a page without any answer.
    s.page("证监会总站", {.loadMilliseconds = never, .firstDate = scenarioToday, .report = {.httpStatus = 200}});
    s.layer.closesWindowAt(40'000);
    s.run();
    const std::vector<std::uint64_t>& scripts = s.layer.browser().scriptTimes();
    // An assertion, because front() on an empty vector is undefined.
    ASSERT_FALSE(scripts.empty());
    EXPECT_GE(scripts.front(), 30'000u);
    EXPECT_LT(scripts.front(), 30'000u + 501u) << "the poll ends at its first look past the bound";
    EXPECT_EQ(s.lines("alert"), (std::vector<std::string>{alertFor("证监会总站") + " (MainWindow hidden)"}));
    EXPECT_TRUE(s.lines("notice").empty()) << "a date read on an unfinished page counts";
    EXPECT_NE(s.log.indexOf("MainWindow shown"), -1);
}

// With no date to read, the reason given is the unfinished load, and its seconds come from the
// bound set here, not from a fixed text. Picked at 3000 ms, the page is given up just after 8000
// ms.
TEST(LoadBound, StalledPageWithoutADateNamesTheUnfinishedLoadWithTheBoundsSeconds) {
    Scenario s;
    s.loadBoundSeconds = 5;
    s.page("上海", {.loadMilliseconds = never, .firstDate = std::nullopt, .report = {.httpStatus = 200}});
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.closesWindowAt(20'000);
    s.run();
    EXPECT_EQ(s.lines("notice"), (std::vector<std::string>{noticeFor("上海", "网页在 5 秒内没有加载完成")}));
    const std::vector<std::uint64_t>& scripts = s.layer.browser().scriptTimes();
    // The list holds the start-up check's scripts first and 上海's after them. The size must be
    // right before the index below can be trusted to land on 上海's first script.
    ASSERT_EQ(scripts.size(), 2 * (check::pageCleanupScripts.size() + readingScripts));
    const std::uint64_t shanghaiStart = scripts[check::pageCleanupScripts.size() + readingScripts];
    EXPECT_GE(shanghaiStart, 3000u + 5000u) << "the bound runs from the address write";
    EXPECT_LT(shanghaiStart, 3000u + 5000u + 1000u);
}

// The view still shows the page before: a date read there is not this page's.
TEST(LoadBound, PageThatNeverAnsweredIsUnfinishedWhateverTheViewStillShows) {
    Scenario s;
    // No HTTP status is given here, which is what sets this page apart from the stalled ones that
    // had answered. Today's date is put on it so that a wrongly accepted reading would show up as
    // an alert.
    s.page("上海", {.loadMilliseconds = never, .firstDate = scenarioToday});
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.closesWindowAt(40'000);
    s.run();
    EXPECT_TRUE(s.lines("alert").empty());
    EXPECT_EQ(s.lines("notice"), (std::vector<std::string>{noticeFor("上海", "网页在 30 秒内没有加载完成")}));
}

// The load ends at 7000 ms, one second before the bound at 8000 ms, so the notice must blame the
// empty list and not the loading time.
TEST(LoadBound, PageFinishingWithinTheBoundIsNotCalledUnfinished) {
    Scenario s;
    s.loadBoundSeconds = 5;
    s.page("上海", {.loadMilliseconds = 4000, .list = spanList({}, addressOf("上海"))});
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.closesWindowAt(20'000);
    s.run();
    EXPECT_EQ(s.lines("notice"), (std::vector<std::string>{noticeFor("上海", "页面上没有找到日期")}));
    EXPECT_EQ(s.layer.browser().scriptRunsWhileLoading(), 0);
}

// The picks are 3 s apart so that one check, with its 1 s settle delay, is over before the next
// begins and the log lines keep the order of the picks.
TEST(LoadBound, EveryCheckWritesOneLogLineWithRegionAddressAndOutcome) {
    Scenario s;
    s.page("上海", {.firstDate = scenarioToday});
    s.page("北京", {.list = spanList({}, addressOf("北京"))});
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.acceptsItemAt(6000, "北京");
    s.layer.closesWindowAt(9000);
    s.run();
    EXPECT_EQ(
        s.lines("log "),
        (std::vector<std::string>{
            "log check of 证监会总站 at " + addressOf("证监会总站") +
                ": newest date 2020-01-02 (from span.date), not today",
            "log check of 上海 at " + addressOf("上海") + ": newest date " + scenarioToday + " (from span.date), today",
            "log check of 北京 at " + addressOf("北京") + ": no date read: no date was found on the page",
        }));
}

// With no page shown (its process has ended), the line names the page asked
// for, not the page before it.
TEST(LoadBound, TheLogLineNamesTheAddressAskedForWhenNoPageIsShown) {
    Scenario s;
    // An empty shown address stands for a view without a page. The log line then falls back on the
    // address that was loaded.
    s.page("上海", {.shownAt = core::Text{}});
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.closesWindowAt(9000);
    s.run();
    EXPECT_EQ(s.lines("log check of 上海"), (std::vector<std::string>{"log check of 上海 at " + addressOf("上海") +
                                                                      ": no date read: the view shows no page"}));
}

// Five dialogs are noted, but the line quotes the first three and counts the rest as "2 more". The
// three quoted are of different kinds, so the wording of each answer is covered.
TEST(LoadBound, TheLogLineNamesThePagesDialogsAndHowTheyWereAnswered) {
    core::PageLoadReport report;
    report.noteDialog({core::PageDialog::Kind::alert, "维护通知"});
    report.noteDialog({core::PageDialog::Kind::confirm, "继续？"});
    report.noteDialog({core::PageDialog::Kind::prompt, "验证码"});
    report.noteDialog({core::PageDialog::Kind::beforeUnload, ""});
    report.noteDialog({core::PageDialog::Kind::alert, "again"});
    Scenario s;
    s.page("上海", {.firstDate = scenarioToday, .report = report});
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.closesWindowAt(9000);
    s.run();
    EXPECT_EQ(s.lines("log check of 上海"),
              (std::vector<std::string>{
                  "log check of 上海 at " + addressOf("上海") + ": newest date " + scenarioToday +
                  " (from span.date), today; the page's dialogs, answered with no one asked: alert \"维护通知\" "
                  "dismissed, confirm \"继续？\" answered no, prompt \"验证码\" answered with nothing and 2 more"}));
    // Dialogs are reported but do not change the verdict: today's date still alerts.
    EXPECT_EQ(s.lines("alert"), std::vector<std::string>{alertFor("上海")});
}

}  // namespace
}  // namespace csrc::testing
