// SPDX-License-Identifier: MIT
// Pages that get stuck, run through the window's check and through the
// sweep's: both keep to one deadline, so each page gives the same outcome,
// the same limit for every statement, and an end within the loading bound
// and 5 s.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

#include "check/check_outcome.hpp"
#include "doubles/fake_sweep_page.hpp"
#include "doubles/plain_origin.hpp"
#include "doubles/window_scenario.hpp"
#include "sweep/sweep.hpp"

namespace csrc::testing {
namespace {

using check::CheckResult;
using std::chrono::milliseconds;

// The window picks the region by this name while the sweep takes it by its row, 9, in the region
// directory. Changing one requires changing the other.
constexpr std::string_view region = "上海";
constexpr std::optional<std::int32_t> never = std::nullopt;
// Milliseconds on the simulated clock at which the region is picked in the window. The window's
// times are counted from here, so they can be set beside the sweep's.
constexpr std::int64_t pickedAt = 3000;
// What every check keeps to, past the loading bound.
constexpr std::int64_t graceMilliseconds = 5000;

// The two answer flags are separate because a page may still run the cleanup scripts and then hang
// on the reading. With both false it answers neither kind.
struct StuckPage {
    const char* name;
    int boundSeconds;
    std::optional<std::int32_t> loadMilliseconds;  // never: the load never ends
    bool answersCleanup;
    bool answersReading;
    std::int32_t answerMilliseconds;
    CheckResult result;
    core::Text reason;  // unreadable only
};

void PrintTo(const StuckPage& c, std::ostream* out) { *out << c.name; }

// Looping pages come with a bound of 30 s and of 5 s, so the end must follow the bound and not a
// fixed time. LoadsLateThenLoops ends its load 500 ms before the bound, which leaves the scripts
// little more than the grace.
std::vector<StuckPage> stuckPages() {
    return {
        {"LoopsWhileItParses", 30, never, false, false, 5, CheckResult::unreadable, "网页没有响应"},
        {"LoopsWhileItParsesShortBound", 5, never, false, false, 5, CheckResult::unreadable, "网页没有响应"},
        {"LoopsAfterItHasLoaded", 30, 300, false, false, 5, CheckResult::unreadable, "网页没有响应"},
        {"LoopsAfterItHasLoadedShortBound", 5, 300, false, false, 5, CheckResult::unreadable, "网页没有响应"},
        {"LoadsLateThenLoops", 30, 29'500, false, false, 5, CheckResult::unreadable, "网页没有响应"},
        {"NeverAnswersTheDateQuery", 30, 300, true, false, 5, CheckResult::unreadable, "网页没有响应"},
        // A resource that never arrives: the page answers, and its list is read as it stands.
        {"NeverFinishesButAnswers", 30, never, true, true, 5, CheckResult::today, ""},
        {"NeverFinishesAndAnswersSlowly", 30, never, true, true, 400, CheckResult::today, ""},
        {"Behaves", 30, 300, true, true, 5, CheckResult::today, ""},
    };
}

// Both flows are reduced to this one form, so the test can compare them field by field.
struct Ran {
    check::CheckOutcome outcome;
    std::vector<milliseconds> limits;
    std::int64_t endedAfter = 0;  // from the address write to the outcome
};

// The one page both flows are given.
ScriptedPage scriptedPage(const StuckPage& c) {
    return {.loadMilliseconds = c.loadMilliseconds,
            .firstDate = scenarioToday,
            .report = {.httpStatus = 200},
            .answersReading = c.answersReading,
            .answersCleanup = c.answersCleanup,
            .answerMilliseconds = c.answerMilliseconds};
}

Ran inTheWindow(const StuckPage& c) {
    Scenario s;
    s.loadBoundSeconds = c.boundSeconds;
    s.page(region, scriptedPage(c));
    s.layer.acceptsItemAt(pickedAt, region);
    // The window stays open for 60 s after the pick, well past the longest bound and its grace, 35
    // s together, so closing it does not cut the check short.
    s.layer.closesWindowAt(pickedAt + 60'000);
    s.run();
    Ran ran;
    const std::vector<milliseconds>& limits = s.layer.browser().scriptLimits();
    // The start-up check's scripts come first.
    const std::size_t startUp = check::pageCleanupScripts.size() + readingScripts;
    // The start-up check runs one set of cleanup and reading scripts, and its limits are dropped
    // here. If the number of scripts in a check changes, this count must follow, or the list would
    // be shifted against the sweep's.
    ran.limits.assign(limits.begin() + static_cast<std::ptrdiff_t>(startUp), limits.end());
    const std::vector<std::string> notices = s.lines("notice");
    const std::vector<std::string> alerts = s.lines("alert");
    // The outcome is inferred from the boxes shown: a notice means unreadable, an alert means
    // today, and neither means another day. No row expects another day, so a check that shows no
    // box fails the comparison.
    ran.outcome.result = !notices.empty()  ? CheckResult::unreadable
                         : !alerts.empty() ? CheckResult::today
                                           : CheckResult::otherDay;
    if (!notices.empty()) {
        // The reason is the text between the brackets: "上海：未能读取最新日期（网页没有响应）。" gives "网页没有响应". The
        // opening must match the notice's wording exactly. Positions are in bytes for both find
        // and substr, so the Chinese characters are not split.
        const std::string opening = "：未能读取最新日期（";
        const std::size_t from = notices[0].find(opening) + opening.size();
        ran.outcome.reason = notices[0].substr(from, notices[0].find("）。") - from);
    }
    // The check ends with its message box.
    const std::vector<std::uint64_t>& shown = s.layer.messageTimes();
    ran.endedAfter = shown.empty() ? 0 : static_cast<std::int64_t>(shown.back()) - pickedAt;
    return ran;
}

Ran inTheSweep(const StuckPage& c) {
    FakeSweepClock clock;
    std::vector<PageEvent> events;
    const std::map<core::Text, ScriptedPage> pages{{addressOf(region), scriptedPage(c)}};
    FakeSweepPage fake{0, clock, pages, events};
    // With a single view and a single region, the recorded events all belong to this one check.
    std::vector<sweep::SweepPage*> views{&fake};
    sweep::SweepPlan plan;
    plan.regions = {9};
    plan.siteHost = siteHost;
    plan.originOf = plainOrigin;
    plan.todayText = scenarioToday;
    plan.settleMilliseconds = 1000;  // as the window's box starts: "1"
    plan.loadBoundSeconds = c.boundSeconds;
    // Both callbacks do nothing, because the outcome is read from results() after the run.
    sweep::Sweep run{plan, views, clock, [](const sweep::RegionCheck&, std::size_t) {}, [] {}};
    run.start();
    clock.run();
    Ran ran;
    EXPECT_TRUE(run.ended());
    if (!run.results().empty()) {
        ran.outcome = run.results().front().outcome;
        // The sweep reports seconds as a floating-point number. Rounding avoids losing a
        // millisecond when the product falls just below a whole number.
        ran.endedAfter = std::llround(run.results().front().seconds * 1000);
    }
    // Events of other kinds are recorded in the same list, so only those of scripts are kept, in
    // the order they ran.
    for (const PageEvent& event : events) {
        if (event.what.starts_with("script ")) {
            ran.limits.push_back(milliseconds{event.limit});
        }
    }
    return ran;
}

class StuckPageContract : public ::testing::TestWithParam<StuckPage> {};

TEST_P(StuckPageContract, WindowAndSweepEndItWithinTheBoundOnOneDeadline) {
    const StuckPage& c = GetParam();
    const Ran window = inTheWindow(c);
    const Ran swept = inTheSweep(c);
    EXPECT_EQ(window.outcome.result, c.result);
    EXPECT_EQ(window.outcome.reason, c.reason);
    EXPECT_EQ(swept.outcome.result, c.result);
    EXPECT_EQ(swept.outcome.reason, c.reason);
    // The lists must agree in length and order as well as in values, so a statement that only one
    // flow runs also fails here.
    EXPECT_EQ(window.limits, swept.limits) << "both give each statement the same time";
    // Widened before multiplying, so the product is computed in 64 bits. A bound of 30 s allows an
    // end up to 35,000 ms, and one of 5 s up to 10,000 ms.
    const std::int64_t bound = std::int64_t{c.boundSeconds} * 1000;
    EXPECT_LE(window.endedAfter, bound + graceMilliseconds);
    EXPECT_LE(swept.endedAfter, bound + graceMilliseconds);
    // Both flows may keep within the bound and still end at different times, so the two ends must
    // also lie within 5 ms of each other.
    EXPECT_NEAR(static_cast<double>(window.endedAfter), static_cast<double>(swept.endedAfter), 5.0);
}

const auto caseName = [](const auto& info) { return std::string{info.param.name}; };
INSTANTIATE_TEST_SUITE_P(Pages, StuckPageContract, ::testing::ValuesIn(stuckPages()), caseName);

}  // namespace
}  // namespace csrc::testing
