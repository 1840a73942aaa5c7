// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <tuple>
#include <vector>

#include "check/page_scripts.hpp"
#include "check/region_directory.hpp"
#include "doubles/fake_sweep_page.hpp"
#include "doubles/plain_origin.hpp"
#include "sweep/sweep.hpp"

namespace csrc::sweep {
namespace {

using check::CheckResult;
using testing::FakeSweepClock;
using testing::FakeSweepPage;
using testing::ordinarySweepPage;
using testing::PageEvent;
using testing::ScriptedPage;

// Runs a whole Sweep over fake pages on a virtual clock and checks what happens at which
// millisecond. SweepRun holds the plan, the clock, the scripted answers and the event log; a test
// scripts addresses through page(), calls run(), and then reads the results, the log and what the
// callbacks recorded. The pages write their loads, scripts and answers into one shared log, so
// order and spacing can be compared across pages. Scripts have to be set before run(), which
// carries the sweep to its end.
constexpr std::string_view siteHost = "http://127.0.0.1:47831";
// Serves both as the plan's date and as the date a scripted list shows, so a today result does not
// depend on the real calendar.
constexpr std::string_view today = "2026-12-18";

// index is a position in the region directory and has to be below its size; the path is put behind
// the host with nothing in between.
core::Text addressOf(std::size_t index) {
    return core::Text{siteHost} + core::Text{check::regionDirectory[index].pagePath};
}

// A sweep over fake pages, run to its end on the virtual clock.
struct SweepRun {
    // regions are directory positions, in the order the results come back. The load bound of 30
    // seconds set below is the same for every test and turns up in an expected reason, 网页在 30
    // 秒内没有加载完成.
    explicit SweepRun(std::vector<std::size_t> regions, int pageCount = 4, std::int32_t settle = 1000) {
        plan.regions = std::move(regions);
        plan.siteHost = core::Text{siteHost};
        plan.originOf = csrc::testing::plainOrigin;
        plan.todayText = core::Text{today};
        plan.settleMilliseconds = settle;
        plan.loadBoundSeconds = 30;
        for (int id = 0; id < pageCount; ++id) {
            // The pages work on the shared map and log themselves, which is why a test can still
            // script an address after SweepRun is built.
            pages.push_back(std::make_unique<FakeSweepPage>(id, clock, scripted, events));
        }
    }

    std::vector<RegionCheck> run() {
        std::vector<SweepPage*> views;
        for (const auto& page : pages) {
            // Borrowed pointers: pages keeps the ownership and outlives the sweep, which is local
            // to run().
            views.push_back(page.get());
        }
        Sweep sweep{plan, views, clock,
                    [this](const RegionCheck& check, std::size_t done) {
                        // A region that is checked twice is recorded twice here, while results()
                        // has one entry for it.
                        endedInOrder.push_back(check.index);
                        doneCounts.push_back(done);
                    },
                    [this] { ++sweepsEnded; }};
        sweep.start();
        clock.run();
        // An ASSERT would not compile here, as it returns without a value; with EXPECT the results
        // still reach the test after a failure.
        EXPECT_TRUE(sweep.ended());
        return sweep.results();
    }

    // What the address of the directory's region at index shows, ordinary
    // until a test changes it.
    ScriptedPage& page(std::size_t index) {
        // try_emplace leaves an existing entry alone, so repeated calls for one index change the
        // same page. References into a std::map stay valid when other entries are added.
        return scripted.try_emplace(addressOf(index), ordinarySweepPage()).first->second;
    }

    std::vector<PageEvent> eventsOf(int page) const {
        std::vector<PageEvent> of;
        std::copy_if(events.begin(), events.end(), std::back_inserter(of),
                     [page](const PageEvent& event) { return event.page == page; });
        return of;
    }

    SweepPlan plan;
    FakeSweepClock clock;
    std::map<core::Text, ScriptedPage> scripted;
    std::vector<PageEvent> events;
    // Declared after the clock, the map and the log, so the pages are destroyed before the things
    // they work on.
    std::vector<std::unique_ptr<FakeSweepPage>> pages;
    std::vector<std::size_t> endedInOrder;
    std::vector<std::size_t> doneCounts;
    int sweepsEnded = 0;
};

TEST(Sweep, RunsTheStepsOfAWindowCheckInOrder) {
    // One page keeps the steps in a single sequence. The settle delay differs from the default of
    // 1000, so the times below also show that the plan's value is used.
    SweepRun sweep{{9}, 1, 1500};
    const std::vector<RegionCheck> results = sweep.run();

    std::vector<core::Text> expected{"load " + addressOf(9), "finished " + addressOf(9)};
    for (const std::string_view statement : check::pageCleanupScripts) {
        expected.push_back("script " + core::Text{statement});
    }
    expected.push_back("script " + core::Text{check::newestDateQuery});
    expected.push_back("answer 2023-11-20");
    // The list survey comes last, after the date query has answered.
    expected.push_back("script (list survey)");
    std::vector<core::Text> seen;
    for (const PageEvent& event : sweep.events) {
        seen.push_back(event.what);
    }
    EXPECT_EQ(seen, expected);
    // Loaded at 300 ms and seen, as the window's poll sees it, at 501 ms;
    // seven statements of 5 ms, then the settle delay, as long as the window's.
    EXPECT_EQ(sweep.events[2].at, 501);
    // Event 9 is the date query, behind the load, the finish and seven clean-up statements: 501 +
    // 35 + 1501 = 2037 ms.
    EXPECT_EQ(sweep.events[9].at, 501 + 7 * 5 + 1501);

    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].index, 9U);
    EXPECT_EQ(results[0].region, "上海");
    EXPECT_EQ(results[0].address, addressOf(9));
    EXPECT_EQ(results[0].outcome.result, CheckResult::otherDay);
    EXPECT_EQ(results[0].outcome.newestDate, "2023-11-20");
    // The date query and the list survey take 5 ms each, so 2037 ms become 2.047 s.
    EXPECT_DOUBLE_EQ(results[0].seconds, (501 + 7 * 5 + 1501 + 2 * 5) / 1000.0);
    EXPECT_EQ(results[0].checkedAt, "2026-12-18T09:30:02+08:00") << "the local time the outcome came";
    EXPECT_EQ(results[0].attempts, 1);
    EXPECT_EQ(sweep.sweepsEnded, 1);
}

// The window polls at once and then every 501 ms: its settle delay starts at
// the first look after the load, and so does the sweep's.
TEST(Sweep, StartsTheCleanUpWhereTheWindowsPollWouldSeeTheLoad) {
    // Each second number is the first multiple of 501 not below the first: 501 is seen at once,
    // 502 waits for 1002, 1400 for 3 × 501 = 1503 and 4000 for 8 × 501 = 4008. A load of 1 ms has
    // just missed the look at 0.
    const std::vector<std::pair<std::int32_t, std::int64_t>> loadAndSeen{{1, 501},    {300, 501},   {501, 501},
                                                                         {502, 1002}, {1400, 1503}, {4000, 4008}};
    for (const auto& [loaded, seen] : loadAndSeen) {
        SweepRun sweep{{9}, 1};
        sweep.page(9).loadMilliseconds = loaded;
        sweep.run();
        // Event 2 is read next, so a shorter log has to end the test here.
        ASSERT_GE(sweep.events.size(), 3U);
        EXPECT_EQ(sweep.events[2].what, "script " + core::Text{check::pageCleanupScripts.front()});
        EXPECT_EQ(sweep.events[2].at, seen) << "a load that ended at " << loaded << " ms";
    }
}

TEST(Sweep, KeepsDirectoryOrderWhateverOrderTheChecksEndIn) {
    SweepRun sweep{{0, 1, 2, 3, 4, 5}, 2};
    // Region 0 holds one of the two pages for more than 9 s while the other page goes on, so later
    // regions end before it.
    sweep.page(0).loadMilliseconds = 9000;
    sweep.page(2).loadMilliseconds = 4000;
    const std::vector<RegionCheck> results = sweep.run();

    std::vector<std::size_t> indices;
    for (const RegionCheck& check : results) {
        indices.push_back(check.index);
    }
    EXPECT_EQ(indices, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_NE(sweep.endedInOrder, indices) << "the slow first page should have ended late";
    // The count goes up by one for each ended check, whichever region it was.
    EXPECT_EQ(sweep.doneCounts, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sweep.sweepsEnded, 1);
}

TEST(Sweep, RunsAsManyChecksAtOnceAsItHasPagesOneAPageAndStartsThemApart) {
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < check::regionDirectory.size(); ++i) {
        all.push_back(i);
    }
    SweepRun sweep{all, 3};
    // One slow load puts the three pages out of step, so the spacing is also tested where checks
    // differ in length.
    sweep.page(4).loadMilliseconds = 2500;
    const std::vector<RegionCheck> results = sweep.run();
    ASSERT_EQ(results.size(), 37U);

    std::vector<PageEvent> loadEvents;
    std::copy_if(sweep.events.begin(), sweep.events.end(), std::back_inserter(loadEvents),
                 [](const PageEvent& event) { return event.what.starts_with("load "); });
    ASSERT_EQ(loadEvents.size(), 37U);
    // The first three pages start one after another, 300 ms apart.
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(loadEvents[n].what, "load " + addressOf(n));
        EXPECT_EQ(loadEvents[n].at, static_cast<std::int64_t>(n) * 300);
        EXPECT_EQ(loadEvents[n].page, static_cast<int>(n));
    }
    for (std::size_t n = 1; n < loadEvents.size(); ++n) {
        // The spacing holds between neighbouring loads of the whole log, whichever pages they are
        // on, and not just at the start.
        EXPECT_GE(loadEvents[n].at - loadEvents[n - 1].at, 300) << loadEvents[n].what;
    }
    std::size_t loads = 0;
    for (int page = 0; page < 3; ++page) {
        // A page starts its next check only after its date query answered.
        bool checking = false;
        for (const PageEvent& event : sweep.eventsOf(page)) {
            if (event.what.starts_with("load ")) {
                // A load sets checking and the date's answer clears it, so a page that takes a
                // second region in between fails here.
                EXPECT_FALSE(checking) << "page " << page << " loaded again at " << event.at << " ms mid-check";
                checking = true;
                ++loads;
            } else if (event.what.starts_with("answer ")) {
                checking = false;
            }
        }
    }
    // The loads of pages 0 to 2 add up to all 37, so each load came from one of the three pages.
    EXPECT_EQ(loads, 37U);
}

TEST(Sweep, PreparesTheNextLoadOnceALoadHasStartedWhileARegionWaits) {
    SweepRun sweep{{3, 4, 5}, 2};
    sweep.run();
    // The first page starts at once with two regions waiting, the second
    // 300 ms later with one; the third region starts on the first page free,
    // the first, when no region waits any more.
    EXPECT_EQ(sweep.pages[0]->preparedAt(), (std::vector<std::int64_t>{0}));
    EXPECT_EQ(sweep.pages[1]->preparedAt(), (std::vector<std::int64_t>{300}));
}

TEST(Sweep, EndsTheLoadingWaitAtTheBoundAndIgnoresALateFinish) {
    SweepRun sweep{{0}, 1};
    // The page itself answered; something it loads (an image) never ends.
    sweep.page(0).loadMilliseconds = 45'000;
    sweep.page(0).report.httpStatus = 200;
    const std::vector<RegionCheck> results = sweep.run();

    // Counted over the whole log: the clean-up may start at the bound, but not a second time.
    const auto cleanups = std::count_if(sweep.events.begin(), sweep.events.end(), [](const PageEvent& event) {
        return event.what == "script " + core::Text{check::pageCleanupScripts.front()};
    });
    EXPECT_EQ(cleanups, 1);
    ASSERT_EQ(results.size(), 1U);
    // Event 1 follows the load directly: the clean-up starts with no finished event before it.
    EXPECT_EQ(sweep.events[1].what, "script " + core::Text{check::pageCleanupScripts.front()});
    // The window's poll sees the bound at its first look past it: 60 × 501 ms.
    EXPECT_EQ(sweep.events[1].at, 30'060);
    // A date was read: the unfinished load is no reason.
    EXPECT_EQ(results[0].outcome.result, CheckResult::otherDay);
}

// The date reads undefined, so none can be taken from the page and the reason comes from the
// status, as in 网页返回 HTTP 404.
ScriptedPage answering(int status) {
    ScriptedPage page = ordinarySweepPage();
    page.report.httpStatus = status;
    page.firstDate = "undefined";
    return page;
}

ScriptedPage listedOn(core::Text date) {
    ScriptedPage page = ordinarySweepPage();
    page.firstDate = std::move(date);
    return page;
}

// A region whose outcome looks like the site holding requests back is
// checked once more, at the end, after a pause; its last outcome counts.
TEST(Sweep, ChecksAThrottledRegionOnceMoreAtTheEndAfterAPause) {
    SweepRun sweep{{1, 2, 3, 4, 5, 9}, 2};
    // 429 once, then the list dated today.
    sweep.page(1) = answering(429);
    sweep.page(1).laterLoads = {listedOn(core::Text{today})};
    // 429 every time.
    sweep.page(2) = answering(429);
    // No list at all (the site's short page), then the list.
    sweep.page(3).list = csrc::testing::noList();
    sweep.page(3).laterLoads = {listedOn("2026-12-01")};
    // A refused connection, then the list.
    sweep.page(4) = answering(0);
    sweep.page(4).report.failure = core::PageLoadReport::Failure::connection;
    sweep.page(4).laterLoads = {listedOn("2026-12-01")};
    // Not the site holding back: once only.
    sweep.page(5) = answering(404);
    const std::vector<RegionCheck> results = sweep.run();

    ASSERT_EQ(results.size(), 6U);
    // attempts tells the regions checked twice (1 to 4) from those checked once (5 and 9); the
    // results keep the plan's order, with one entry for each region.
    const auto outcome = [&](std::size_t n) {
        return std::tuple{results[n].index, results[n].outcome.result, results[n].outcome.reason, results[n].attempts};
    };
    EXPECT_EQ(outcome(0), std::tuple(1U, CheckResult::today, core::Text{}, 2));
    EXPECT_EQ(outcome(1), std::tuple(2U, CheckResult::unreadable, core::Text{"网页返回 HTTP 429"}, 2));
    EXPECT_EQ(outcome(2), std::tuple(3U, CheckResult::otherDay, core::Text{}, 2));
    EXPECT_EQ(outcome(3), std::tuple(4U, CheckResult::otherDay, core::Text{}, 2));
    EXPECT_EQ(outcome(4), std::tuple(5U, CheckResult::unreadable, core::Text{"网页返回 HTTP 404"}, 1));
    EXPECT_EQ(outcome(5), std::tuple(9U, CheckResult::otherDay, core::Text{}, 1));
    EXPECT_EQ(sweep.doneCounts.size(), 10U) << "six checks, and four again";
    EXPECT_EQ(sweep.sweepsEnded, 1);

    // Every first check ends before any second one starts, 10 s or more before.
    std::vector<PageEvent> loads;
    std::copy_if(sweep.events.begin(), sweep.events.end(), std::back_inserter(loads),
                 [](const PageEvent& event) { return event.what.starts_with("load "); });
    ASSERT_EQ(loads.size(), 10U);
    // The six first checks make loads 0 to 5, so load 6 opens the second round. The loop finds the
    // latest event of any kind before it, so the pause is measured from the end of the first
    // round's work and not from its last load.
    std::int64_t lastFirstEvent = 0;
    for (const PageEvent& event : sweep.events) {
        if (event.at < loads[6].at) {
            lastFirstEvent = std::max(lastFirstEvent, event.at);
        }
    }
    EXPECT_GE(loads[6].at - lastFirstEvent, 10'000);
    // The second round goes through its regions in the plan's order too.
    EXPECT_EQ(sweep.endedInOrder, (std::vector<std::size_t>{1, 2, 3, 4, 5, 9, 1, 2, 3, 4}));
}

// The progress line counts the second checks once they are due.
TEST(Sweep, PlansASecondCheckOnlyOnceTheFirstLooksThrottled) {
    SweepRun sweep{{1, 9}, 1};
    // Answers 503 at the second check as well, yet the planned count stays at 3: a region gets no
    // third check.
    sweep.page(1) = answering(503);
    std::vector<std::size_t> planned;
    std::vector<SweepPage*> views{sweep.pages.front().get()};
    // The callback reads the very sweep it is given to, so it captures this optional, which
    // emplace fills. That works as long as no callback comes before emplace has returned.
    std::optional<Sweep> run;
    run.emplace(
        sweep.plan, views, sweep.clock,
        [&](const RegionCheck&, std::size_t) { planned.push_back(run->checksPlanned()); }, [] {});
    EXPECT_EQ(run->checksPlanned(), 2U);
    run->start();
    sweep.clock.run();
    EXPECT_TRUE(run->ended());
    // The first value is already 3, so the second check is added to the plan before the callback
    // for the check that called for it.
    EXPECT_EQ(planned, (std::vector<std::size_t>{3, 3, 3}));
    EXPECT_EQ(run->checksDone(), 3U);
}

TEST(Sweep, WithNoRegionEndsOnceFromTheClock) {
    // With four pages and no region, no page may be used, but the end still has to be reported
    // once, or a caller waiting for it would wait forever.
    SweepRun sweep{{}, 4};
    EXPECT_TRUE(sweep.run().empty());
    EXPECT_EQ(sweep.sweepsEnded, 1);
    EXPECT_TRUE(sweep.events.empty());
}

struct OutcomeCase {
    const char* what;
    ScriptedPage page;
    CheckResult result;
    std::string_view reason;  // unreadable only
};

void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.what; }

class SweepOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// Starts from the ordinary page, whose date can be read, so a case differs from it just in what
// its function sets.
ScriptedPage with(std::function<void(ScriptedPage&)> change) {
    ScriptedPage page = ordinarySweepPage();
    change(page);
    return page;
}

TEST_P(SweepOutcomeTest, ClassifiesWhatThePageShowed) {
    SweepRun sweep{{1}, 1};
    // Has no laterLoads, so a region that is checked a second time sees the same page again and
    // keeps its reason; attempts is therefore not compared.
    sweep.page(1) = GetParam().page;
    const std::vector<RegionCheck> results = sweep.run();
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].outcome.result, GetParam().result);
    EXPECT_EQ(results[0].outcome.reason, GetParam().reason);
}

// The cases also fix which cause is named when several apply: the address shown comes before the
// date, so a list dated today counts for nothing off the site. A text that is no proper date, such
// as 2026-1-5 without its leading zeros, is quoted in the reason.
INSTANTIATE_TEST_SUITE_P(
    Pages, SweepOutcomeTest,
    ::testing::Values(OutcomeCase{"today", with([](ScriptedPage& p) { p.firstDate = core::Text{today}; }),
                                  CheckResult::today, ""},
                      OutcomeCase{"another day", with([](ScriptedPage&) {}), CheckResult::otherDay, ""},
                      OutcomeCase{"no date element", with([](ScriptedPage& p) { p.firstDate = std::nullopt; }),
                                  CheckResult::unreadable, "网页上没有找到处罚列表（网站可能暂时限流，或页面已改版）"},
                      OutcomeCase{"another text", with([](ScriptedPage& p) { p.firstDate = "2026-1-5"; }),
                                  CheckResult::unreadable, "页面上的日期格式不对：2026-1-5"},
                      OutcomeCase{"undefined", with([](ScriptedPage& p) { p.firstDate = "undefined"; }),
                                  CheckResult::unreadable, "页面上没有找到日期"},
                      OutcomeCase{"404 page", with([](ScriptedPage& p) {
                                      // The status gives a more exact reason than the undefined
                                      // date alone, which would be 页面上没有找到日期.
                                      p.report.httpStatus = 404;
                                      p.firstDate = "undefined";
                                  }),
                                  CheckResult::unreadable, "网页返回 HTTP 404"},
                      OutcomeCase{"refused", with([](ScriptedPage& p) {
                                      p.report.failure = core::PageLoadReport::Failure::connection;
                                      // This message is put into the reason as it stands, behind
                                      // 网页打不开：.
                                      p.report.failureMessage = "Could not connect";
                                      p.firstDate = "undefined";
                                  }),
                                  CheckResult::unreadable, "网页打不开：Could not connect"},
                      OutcomeCase{"today, but off the site", with([](ScriptedPage& p) {
                                      p.firstDate = core::Text{today};
                                      // Differs from the plan's host in one digit and has the same
                                      // port, so a comparison of the port or the path would not
                                      // notice it.
                                      p.shownAt = "http://127.0.0.2:47831/list.shtml";
                                  }),
                                  CheckResult::unreadable, "显示的网页不在 http://127.0.0.1:47831 上"},
                      OutcomeCase{"no page shown", with([](ScriptedPage& p) {
                                      p.firstDate = core::Text{today};
                                      p.shownAt = "";
                                  }),
                                  CheckResult::unreadable, "网页没有响应"},
                      OutcomeCase{"query never answers", with([](ScriptedPage& p) { p.answersReading = false; }),
                                  CheckResult::unreadable, "网页没有响应"},
                      OutcomeCase{"never finishes, no date", with([](ScriptedPage& p) {
                                      // No value means that the load never ends. The reason names
                                      // the bound because no date was read; with a date, as in the
                                      // test of the 45-second load, the region counts as read.
                                      p.loadMilliseconds = std::nullopt;
                                      p.firstDate = "undefined";
                                  }),
                                  CheckResult::unreadable, "网页在 30 秒内没有加载完成"}));

}  // namespace
}  // namespace csrc::sweep
