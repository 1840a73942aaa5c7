// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ostream>

#include "doubles/window_scenario.hpp"

namespace csrc::testing {
namespace {

// The head-office page loads in 100 ms and is not dated today, so the first
// check is over at about 1.5 s and the window is shown; user input starts
// after that.
std::vector<std::string> loadsAfterStartUp(const Scenario& s) {
    // Drops the head-office load, which start-up logs before any other. Call it after run(): with
    // no load line at all, erasing begin() would be undefined.
    std::vector<std::string> loads = s.lines("load ");
    loads.erase(loads.begin());
    return loads;
}

// The handler walks the 37 region rows and compares the selection with each one, rereading it
// every time. That rereading is what lets a selection made during a wait be noticed by the rows
// still to come.
TEST(RegionSelection, ShanghaiIsComparedWithAll37RowsAndLoadedOnce) {
    Scenario s;
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.closesWindowAt(8000);
    s.run();
    EXPECT_EQ(loadsAfterStartUp(s), (std::vector<std::string>{"load " + addressOf("上海")}));
    // Each of the two checks (start-up, 上海) reads it once more for its log line.
    EXPECT_EQ(s.layer.itemTextReads(), 37 + 2) << "the selection is read afresh for every row";
    EXPECT_EQ(s.count(dateQueryOn("上海")), 1);
    EXPECT_TRUE(s.lines("alert").empty());
}

TEST(RegionSelection, TodaysEntryAlertsWithTheRegionName) {
    Scenario s;
    s.page("上海", {.firstDate = scenarioToday});
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.closesWindowAt(8000);
    s.run();
    EXPECT_EQ(s.lines("alert"), (std::vector<std::string>{alertFor("上海")}));
    // The region's load must follow the end of start-up, which turns new-window navigation on just
    // before showing the window.
    EXPECT_LT(s.log.indexOf("new-window navigation on"), s.log.indexOf("load " + addressOf("上海")));
}

// Accepting an item counts even when the selection stays the same. The three date queries are the
// start-up check plus one for each pick.
TEST(RegionSelection, AcceptingTheSelectedItemAgainLoadsAndChecksAgain) {
    Scenario s;
    s.layer.acceptsItemAt(3000, "证监会总站");
    s.layer.acceptsItemAt(6000, "证监会总站");
    s.layer.closesWindowAt(9000);
    s.run();
    EXPECT_EQ(loadsAfterStartUp(s), std::vector<std::string>(2, "load " + addressOf("证监会总站")));
    EXPECT_EQ(s.count(dateQueryOn("证监会总站")), 3);
}

// 上海's row comes after 北京's. The pick at 3600 ms runs a nested flow inside 北京's poll: it loads 上海
// and checks it (first). 北京's flow then resumes on 上海's page and checks that (second). Its walk
// goes on to 上海's row, finds it selected, and loads and checks it again (third).
TEST(RegionSelection, LaterRowPickedDuringAPollIsCheckedThreeTimes) {
    Scenario s;
    s.page("北京", {.loadMilliseconds = 2000});
    s.page("上海", {.loadMilliseconds = 300, .firstDate = scenarioToday});
    s.layer.acceptsItemAt(3000, "北京");
    s.layer.acceptsItemAt(3600, "上海");
    s.layer.closesWindowAt(20'000);
    s.run();
    const core::Text shanghai = "load " + addressOf("上海");
    EXPECT_EQ(loadsAfterStartUp(s), (std::vector<std::string>{"load " + addressOf("北京"), shanghai, shanghai}));
    EXPECT_EQ(s.count(dateQueryOn("上海")), 3);
    EXPECT_EQ(s.count(dateQueryOn("北京")), 0);
    EXPECT_EQ(s.lines("alert"), std::vector<std::string>(3, alertFor("上海")));
}

// The reverse order of rows: when 上海's flow resumes, 北京's row is already behind it. The page is
// checked by the nested flow and by the resumed one, but not loaded again.
TEST(RegionSelection, EarlierRowPickedDuringAPollIsCheckedTwice) {
    Scenario s;
    s.page("上海", {.loadMilliseconds = 2000});
    s.page("北京", {.loadMilliseconds = 300, .firstDate = scenarioToday});
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.acceptsItemAt(3600, "北京");
    s.layer.closesWindowAt(20'000);
    s.run();
    EXPECT_EQ(loadsAfterStartUp(s),
              (std::vector<std::string>{"load " + addressOf("上海"), "load " + addressOf("北京")}));
    EXPECT_EQ(s.count(dateQueryOn("北京")), 2);
    EXPECT_EQ(s.lines("alert"), std::vector<std::string>(2, alertFor("北京")));
}

TEST(RegionSelection, PickDuringASettleWaitEndsWithTheNewPageCompared) {
    Scenario s;
    s.page("北京", {.firstDate = scenarioToday});
    // Typed after the start-up check is over, so the longer delay applies to the region checks
    // alone.
    s.layer.typesSettleTextAt(2000, "3");
    s.layer.acceptsItemAt(3000, "上海");
    s.layer.acceptsItemAt(4500, "北京");  // inside 上海's 3 s settle wait
    s.layer.closesWindowAt(20'000);
    s.run();
    EXPECT_EQ(s.count(dateQueryOn("上海")), 0) << "the resumed check compares the page shown now";
    // One query comes from the nested flow and one from the resumed flow. 北京's row is already
    // passed, so no third follows.
    EXPECT_EQ(s.count(dateQueryOn("北京")), 2);
    EXPECT_EQ(s.lines("alert"), std::vector<std::string>(2, alertFor("北京")));
}

struct CloseCase {
    const char* name;
    // In milliseconds, and later than 3000, when 上海 is picked; otherwise no flow would be waiting.
    std::uint64_t closeAt;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name << " at " << c.closeAt << " ms"; }

class CloseDuringAWait : public ::testing::TestWithParam<CloseCase> {};

// 上海 loads slowly (3000 ms); 北京, picked inside that poll, loads in 300 ms
// and settles 5 s. Both are dated today, so any check that got through would
// alert.
TEST_P(CloseDuringAWait, StopsEveryFlowAndEndsTheProgram) {
    Scenario s;
    s.page("上海", {.loadMilliseconds = 3000, .firstDate = scenarioToday});
    s.page("北京", {.loadMilliseconds = 300, .firstDate = scenarioToday});
    s.layer.typesSettleTextAt(2000, "5");
    s.layer.acceptsItemAt(3000, "上海");
    // A close at 3200 ms is meant for 上海's own poll, so 北京's pick is put off to 99 s, after the
    // window has gone. For closes at 3450 and 5000 ms the pick comes at 3300 ms and nests.
    s.layer.acceptsItemAt(GetParam().closeAt > 3400 ? 3300 : 99'000, "北京");
    s.layer.closesWindowAt(GetParam().closeAt);
    s.run();

    const long closed = s.log.indexOf("MainWindow destroyed");
    // Must stop the test here: -1 cast to an unsigned index and increased by one wraps to 0, and
    // the scan would then trip over start-up's own load.
    ASSERT_NE(closed, -1);
    for (std::size_t i = static_cast<std::size_t>(closed) + 1; i < s.log.lines().size(); ++i) {
        const std::string& line = s.log.lines()[i];
        // rfind with position 0 tests for a prefix: it gives 0 on a match and npos otherwise.
        EXPECT_NE(line.rfind("load ", 0), 0u) << line;
        EXPECT_NE(line.rfind("script ", 0), 0u) << line;
        EXPECT_NE(line.rfind("alert", 0), 0u) << line;
    }
    EXPECT_TRUE(s.lines("alert").empty());
    EXPECT_EQ(s.exitCode, 0);
    // However many nested flows unwind, the script runner is released exactly once.
    EXPECT_EQ(s.count("released the script runner"), 1);
    EXPECT_LT(s.layer.now(), GetParam().closeAt + 1000) << "the program ends soon after the close";
}

// 北京's nested poll looks at 3300 and about 3801 ms, so 3450 falls between two looks and 5000 falls
// in the 5 s settle wait that follows.
INSTANTIATE_TEST_SUITE_P(Waits, CloseDuringAWait,
                         ::testing::Values(CloseCase{"InAPoll", 3200}, CloseCase{"InANestedPoll", 3450},
                                           CloseCase{"InANestedSettleWait", 5000}),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST(RegionSelection, CloseDuringASettleWaitComparesNothing) {
    Scenario s;
    s.page("北京", {.firstDate = scenarioToday});
    s.layer.typesSettleTextAt(2000, "5");
    s.layer.acceptsItemAt(3000, "北京");
    s.layer.closesWindowAt(4000);
    s.run();
    // The date query comes after the settle delay, so a close inside that delay must prevent it.
    // The clean-up statements run before the delay, so they are not ruled out here.
    EXPECT_EQ(s.count(dateQueryOn("北京")), 0);
    EXPECT_TRUE(s.lines("alert").empty());
    EXPECT_EQ(s.exitCode, 0);
}

}  // namespace
}  // namespace csrc::testing
