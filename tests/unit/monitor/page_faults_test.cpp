// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "doubles/window_scenario.hpp"

namespace csrc::testing {
namespace {

using check::pageCleanupScripts;

// What a list page can do wrong, and whether the check may alert on it. The
// clean-up statements and the date query run on every one of them: a fault
// never skips the check. A page that gives no date is told in a notice with
// its reason (none: the check alerts).
struct PageCase {
    // Becomes the last part of the generated test's name, so it must be unique in the table and
    // made of letters, digits and underscores.
    const char* name;
    ScriptedPage page;
    // A view, not a copy: the text must outlive the test run, which the string literals in the
    // table do.
    std::optional<std::string_view> noticeReason;
    // Derived from the reason, so a row cannot ask for both an alert and a notice, or for neither.
    bool alerts() const { return !noticeReason; }
};

// Gives an empty list or exactly one notice. The early return also guards the dereference of
// noticeReason, which is empty for rows that alert.
std::vector<std::string> noticesExpected(const PageCase& c, std::string_view region) {
    if (c.alerts()) return {};
    // No page here asks for its list's data after the settle delay: no hint to raise it.
    return {noticeFor(region, *c.noticeReason)};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in PageCase's namespace.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

// Today's date followed by 4 MiB (4 << 20 characters) of filler. A comparison of just the first
// ten characters would wrongly alert on it.
const core::Text hugeAnswer = scenarioToday + core::Text(4 << 20, 'x');

class PageFaults : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageFaults, RegionPageAlertsOnlyWhenItsOwnFirstDateIsToday) {
    Scenario s;
    s.page("上海", GetParam().page);
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.closesWindowAt(12'000);
    s.run();

    // Script lines are expected under the address that was loaded, even in the rows where the view
    // ends up showing another one.
    const core::Text shanghai = addressOf("上海");
    for (const std::string_view statement : pageCleanupScripts) {
        EXPECT_EQ(s.count("script " + core::Text{statement} + " on " + shanghai), 1) << statement;
    }
    EXPECT_EQ(s.count(dateQueryOn("上海")), 1) << "the check runs whatever the page";
    EXPECT_EQ(s.lines("alert"),
              GetParam().alerts() ? std::vector<std::string>{alertFor("上海")} : std::vector<std::string>{});
    EXPECT_EQ(s.lines("notice"), noticesExpected(GetParam(), "上海"));
    // One line comes from the start-up check of the head-office page and one from 上海's.
    EXPECT_EQ(s.lines("log ").size(), 2u) << "one line for each check";
    EXPECT_EQ(s.exitCode, 0);
}

// Runs the same table through the start-up check, where messages appear while the window is still
// hidden. The close at 8000 ms has to come after that check, since a window closed during it is
// never shown and the last expectation would fail.
TEST_P(PageFaults, HeadOfficePageAtStartUpFollowsTheSameRule) {
    Scenario s;
    s.page("证监会总站", GetParam().page);
    s.layer.closesWindowAt(8000);
    s.run();
    EXPECT_EQ(s.count(dateQueryOn("证监会总站")), 1);
    EXPECT_EQ(s.lines("alert").size(), GetParam().alerts() ? 1u : 0u);
    std::vector<std::string> notices = noticesExpected(GetParam(), "证监会总站");
    // Messages raised before the window is shown carry this suffix in the log. For rows that alert
    // the list is empty and the loop does nothing.
    for (std::string& notice : notices) notice += " (MainWindow hidden)";
    EXPECT_EQ(s.lines("notice"), notices) << "the notice, like the alert, comes before the window";
    EXPECT_NE(s.log.indexOf("MainWindow shown"), -1) << "the window appears after the first check";
}

// The date must match as a whole: one blank or line break around it turns the alert into a format
// notice, in which line breaks are shown as blanks ("\r\n" as two) and a long text is cut with an
// ellipsis. The look-alike host and the other port both begin with the site's own address, so they
// catch a plain prefix comparison, while a move within the site still alerts. An HTTP error or a
// refused certificate outweighs a date of today. A missing list and an empty date have different
// reasons.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageFaults,
    ::testing::Values(
        PageCase{"FirstEntryToday", {.firstDate = scenarioToday}, std::nullopt},
        PageCase{"WithoutJquery", {.firstDate = scenarioToday, .hasJquery = false}, "页面上没有找到日期"},
        PageCase{"NoDateSpan", {.firstDate = std::nullopt}, "网页上没有找到处罚列表（网站可能暂时限流，或页面已改版）"},
        PageCase{"LeadingBlank", {.firstDate = " " + scenarioToday}, "页面上的日期格式不对： 2024-03-07"},
        PageCase{"TrailingBlank", {.firstDate = scenarioToday + " "}, "页面上的日期格式不对：2024-03-07 "},
        PageCase{"LeadingLineBreak", {.firstDate = "\n" + scenarioToday}, "页面上的日期格式不对： 2024-03-07"},
        PageCase{"TrailingCrLf", {.firstDate = scenarioToday + "\r\n"}, "页面上的日期格式不对：2024-03-07  "},
        PageCase{"EmptyAnswer", {.firstDate = core::Text{}}, "页面上没有找到日期"},
        PageCase{"HugeAnswerStartingWithToday",
                 {.firstDate = hugeAnswer},
                 "页面上的日期格式不对：2024-03-07xxxxxxxxxxxxxxxxxxxxxxxxxxxxx…"},
        PageCase{"ScriptTimedOut", {.firstDate = scenarioToday, .answersReading = false}, "网页没有响应"},
        PageCase{"RedirectedToAnotherHost",
                 {.firstDate = scenarioToday, .shownAt = "http://elsewhere.test/csrc/zfxxgk_zdgk.shtml"},
                 "显示的网页不在 http://site.test 上"},
        PageCase{"RedirectedToALookAlikeHost",
                 {.firstDate = scenarioToday, .shownAt = siteHost + ".elsewhere.test/zfxxgk_zdgk.shtml"},
                 "显示的网页不在 http://site.test 上"},
        PageCase{"RedirectedToAnotherPort",
                 {.firstDate = scenarioToday, .shownAt = siteHost + ":8080/x"},
                 "显示的网页不在 http://site.test 上"},
        PageCase{"ErrorPageOfTheEngine",
                 {.firstDate = scenarioToday, .shownAt = "about:blank"},
                 "显示的网页不在 http://site.test 上"},
        PageCase{"EngineShowsNoPage", {.firstDate = scenarioToday, .shownAt = ""}, "网页没有响应"},
        PageCase{"RedirectedWithinTheSite",
                 {.firstDate = scenarioToday, .shownAt = siteHost + "/moved/list.shtml"},
                 std::nullopt},
        PageCase{"NotFoundPageWithTodaysList",
                 {.firstDate = scenarioToday, .report = {.httpStatus = 404}},
                 "网页返回 HTTP 404"},
        PageCase{"ConnectionRefused",
                 {.firstDate = std::nullopt,
                  .report = {.failure = core::PageLoadReport::Failure::connection,
                             .failureMessage = "Could not connect to 127.0.0.1: Connection refused"}},
                 "网页打不开：Could not connect to 127.0.0.1: Connection refused"},
        PageCase{"CertificateRefused",
                 {.firstDate = scenarioToday, .report = {.failure = core::PageLoadReport::Failure::certificate}},
                 "网站证书无效"}),
    [](const auto& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace csrc::testing
