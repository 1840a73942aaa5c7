// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "check/date_texts.hpp"
#include "doubles/window_scenario.hpp"

namespace csrc::testing {
namespace {

using check::pageCleanupScripts;

// Pins the whole log of a run, from the hidden window to the end of the program. A new, missing or
// moved line fails the test, so a change to what is logged has to be mirrored in this list.
TEST(StartUp, FirstCheckRunsHiddenAndAlertsBeforeTheWindowAppears) {
    Scenario s;
    s.page("证监会总站", {.loadMilliseconds = 1200, .firstDate = scenarioToday});
    s.layer.closesWindowAt(5000);
    s.run();

    const core::Text headOffice = addressOf("证监会总站");
    std::vector<std::string> expected{
        "MainWindow created hidden",
        "load " + headOffice,
        "created event",
        "caption " + check::dateCaption(scenarioToday),
    };
    // The statements are expected in the order of the array, before the date query, since they
    // prepare the page that it reads.
    for (const std::string_view statement : pageCleanupScripts) {
        expected.push_back("script " + core::Text{statement} + " on " + headOffice);
    }
    expected.push_back(dateQueryOn("证监会总站"));
    expected.push_back(listSurveyOn("证监会总站"));
    expected.push_back("log check of 证监会总站 at " + headOffice + ": newest date " + scenarioToday +
                       " (from span.date), today");
    expected.push_back(alertFor("证监会总站") + " (MainWindow hidden)");
    expected.push_back("new-window navigation on");
    expected.push_back("MainWindow shown");
    expected.push_back("MainWindow destroyed");
    expected.push_back("exit routines");
    expected.push_back("released the script runner");
    expected.push_back("components told the program ends");
    EXPECT_EQ(s.log.lines(), expected);
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_EQ(s.layer.createdEventsRaised(), 1);
    EXPECT_EQ(s.layer.browser().staleHandleRuns(), 0) << "every script run fetches the view handle anew";
    EXPECT_EQ(s.layer.browser().scriptRunsWhileLoading(), 0);
}

// The page is ready at 1200 ms, but the poll notices it at its next look, 1503 ms. The clean-up
// scripts run then, and the 1000 ms settle wait ends one millisecond past its length: 1503 + 1001
// = 2504.
TEST(StartUp, PollsAtOnceThenEvery500MsAndSettlesOneSecond) {
    Scenario s;
    s.page("证监会总站", {.loadMilliseconds = 1200, .firstDate = scenarioToday});
    s.layer.closesWindowAt(5000);
    s.run();
    // A wait of 500 ms ends once more than 500 ms have passed.
    EXPECT_EQ(s.layer.browser().pollTimes(), (std::vector<std::uint64_t>{0, 501, 1002, 1503}));
    const std::vector<std::uint64_t>& scripts = s.layer.browser().scriptTimes();
    // Stops the test before front() and back() could be called on an empty list.
    ASSERT_EQ(scripts.size(), pageCleanupScripts.size() + readingScripts);
    EXPECT_EQ(scripts.front(), 1503u);
    EXPECT_EQ(scripts.back(), 2504u) << "the date is read after the 1 s settle delay";
}

// Today is 2024-03-07 in the scenario. The variants are the day before, a leading blank, a
// trailing line break, a date without zero padding and no date at all. None may alert, yet the
// query still runs.
TEST(StartUp, NoAlertWhenTheFirstDateIsNotExactlyToday) {
    for (const std::optional<core::Text>& firstDate :
         std::vector<std::optional<core::Text>>{core::Text{"2024-03-06"}, core::Text{" 2024-03-07"},
                                                core::Text{"2024-03-07\n"}, core::Text{"2024-3-7"}, std::nullopt}) {
        // A new scenario for each date, so that log lines and counts do not add up across the
        // variants.
        Scenario s;
        s.page("证监会总站", {.firstDate = firstDate});
        s.layer.closesWindowAt(3000);
        s.run();
        EXPECT_TRUE(s.lines("alert").empty()) << firstDate.value_or("(no span.date)");
        EXPECT_EQ(s.count(dateQueryOn("证监会总站")), 1);
    }
}

// A statement that fails for lack of jQuery must not stop those after it. The page is dated today,
// so the missing alert shows that the date could not be read.
TEST(StartUp, PageWithoutJqueryStillRunsEveryStatementAndTheCheck) {
    Scenario s;
    s.page("证监会总站", {.firstDate = scenarioToday, .hasJquery = false});
    s.layer.closesWindowAt(3000);
    s.run();
    EXPECT_EQ(s.lines("script ").size(), pageCleanupScripts.size() + readingScripts);
    EXPECT_TRUE(s.lines("alert").empty());
}

TEST(StartUp, InputDuringCreationRunsNoHandlerThenOrLater) {
    Scenario s;
    s.layer.duringCreation([&] {
        s.layer.acceptsItemAt(0, "上海");
        // Delivers the selection while the window is still being created, instead of leaving it
        // for the message loop later. The single load afterwards shows that the event was dropped
        // and not held back.
        s.layer.dispatchPendingEvents();
    });
    s.layer.closesWindowAt(5000);
    s.run();
    EXPECT_EQ(s.lines("load ").size(), 1u) << "only the head-office page is loaded";
    EXPECT_EQ(s.layer.createdEventsRaised(), 1);
}

// Without a view there is nothing to wait for or to run scripts on, so start-up has to go on to
// showing the window. The close at 60 s lies well past the 30 s loading bound.
TEST(StartUp, ControlWithoutAViewEndsThePollAndShowsTheWindow) {
    Scenario s;
    s.layer.browser().withoutView();
    s.layer.closesWindowAt(60'000);
    s.run();
    EXPECT_NE(s.log.indexOf("MainWindow shown"), -1);
    EXPECT_TRUE(s.lines("script ").empty());
    EXPECT_LT(s.log.indexOf("MainWindow shown"), s.log.indexOf("MainWindow destroyed"));
    EXPECT_EQ(s.exitCode, 0);
}

// No close is scheduled, because there is no window to close. The run must return by itself,
// before the created event and without reaching the exit routines.
TEST(StartUp, WindowThatCannotBeCreatedEndsWithMinusOneAndReleasesNothing) {
    Scenario s;
    s.layer.failWindowCreation();
    s.run();
    EXPECT_EQ(s.exitCode, -1);
    EXPECT_EQ(s.log.indexOf("exit routines"), -1);
    EXPECT_EQ(s.layer.createdEventsRaised(), 0);
}

}  // namespace
}  // namespace csrc::testing
