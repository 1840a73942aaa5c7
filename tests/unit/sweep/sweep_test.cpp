#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include "fake_page.hpp"
#include "monitor/page_scripts.hpp"
#include "monitor/region_directory.hpp"
#include "plain_origin.hpp"
#include "sweep/sweep.hpp"

namespace csrc::sweep {
namespace {

using monitor::CheckResult;
using testing::FakeClock;
using testing::FakePage;
using testing::PageEvent;
using testing::ScriptedPage;

constexpr std::string_view siteHost = "http://127.0.0.1:47831";
constexpr std::string_view today = "2026-12-18";

Text addressOf(std::size_t index) { return Text{siteHost} + Text{monitor::regionDirectory[index].pagePath}; }

// A sweep over fake pages, run to its end on the virtual clock.
struct SweepRun {
    explicit SweepRun(std::vector<std::size_t> regions, int pageCount = 4, std::int32_t settle = 1000) {
        plan.regions = std::move(regions);
        plan.siteHost = Text{siteHost};
        plan.originOf = csrc::testing::plainOrigin;
        plan.todayText = Text{today};
        plan.settleMilliseconds = settle;
        plan.loadBoundSeconds = 30;
        for (int id = 0; id < pageCount; ++id) {
            pages.push_back(std::make_unique<FakePage>(id, clock, scripted, events));
        }
    }

    std::vector<RegionCheck> run() {
        std::vector<SweepPage*> views;
        for (const auto& page : pages) {
            views.push_back(page.get());
        }
        Sweep sweep{plan, views, clock,
                    [this](const RegionCheck& check, std::size_t done) {
                        endedInOrder.push_back(check.index);
                        doneCounts.push_back(done);
                    },
                    [this] { ++sweepsEnded; }};
        sweep.start();
        clock.run();
        EXPECT_TRUE(sweep.ended());
        return sweep.results();
    }

    std::vector<PageEvent> eventsOf(int page) const {
        std::vector<PageEvent> of;
        std::copy_if(events.begin(), events.end(), std::back_inserter(of),
                     [page](const PageEvent& event) { return event.page == page; });
        return of;
    }

    SweepPlan plan;
    FakeClock clock;
    std::map<Text, ScriptedPage> scripted;
    std::vector<PageEvent> events;
    std::vector<std::unique_ptr<FakePage>> pages;
    std::vector<std::size_t> endedInOrder;
    std::vector<std::size_t> doneCounts;
    int sweepsEnded = 0;
};

TEST(Sweep, RunsTheStepsOfAWindowCheckInOrder) {
    SweepRun sweep{{9}, 1, 1500};
    const std::vector<RegionCheck> results = sweep.run();

    std::vector<Text> expected{"load " + addressOf(9), "finished " + addressOf(9)};
    for (const std::string_view statement : monitor::pageCleanupScripts) {
        expected.push_back("script " + Text{statement});
    }
    expected.push_back("script " + Text{monitor::newestDateQuery});
    expected.push_back("answer 2023-11-20");
    expected.push_back("script (list survey)");
    std::vector<Text> seen;
    for (const PageEvent& event : sweep.events) {
        seen.push_back(event.what);
    }
    EXPECT_EQ(seen, expected);
    // Loaded at 300 ms, seven statements of 5 ms, then the settle delay.
    EXPECT_EQ(sweep.events[9].at, 300 + 7 * 5 + 1500);

    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].index, 9U);
    EXPECT_EQ(results[0].region, "上海");
    EXPECT_EQ(results[0].address, addressOf(9));
    EXPECT_EQ(results[0].outcome.result, CheckResult::otherDay);
    EXPECT_EQ(results[0].outcome.newestDate, "2023-11-20");
    EXPECT_DOUBLE_EQ(results[0].seconds, (300 + 7 * 5 + 1500 + 2 * 5) / 1000.0);
    EXPECT_EQ(results[0].checkedAt, "2026-12-18T09:30:01+08:00") << "the local time the outcome came";
    EXPECT_EQ(sweep.sweepsEnded, 1);
}

TEST(Sweep, KeepsDirectoryOrderWhateverOrderTheChecksEndIn) {
    SweepRun sweep{{0, 1, 2, 3, 4, 5}, 2};
    sweep.scripted[addressOf(0)].finishesAfter = 9000;
    sweep.scripted[addressOf(2)].finishesAfter = 4000;
    const std::vector<RegionCheck> results = sweep.run();

    std::vector<std::size_t> indices;
    for (const RegionCheck& check : results) {
        indices.push_back(check.index);
    }
    EXPECT_EQ(indices, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_NE(sweep.endedInOrder, indices) << "the slow first page should have ended late";
    EXPECT_EQ(sweep.doneCounts, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sweep.sweepsEnded, 1);
}

TEST(Sweep, RunsAsManyChecksAtOnceAsItHasPagesAndOneAPage) {
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < monitor::regionDirectory.size(); ++i) {
        all.push_back(i);
    }
    SweepRun sweep{all, 3};
    sweep.scripted[addressOf(4)].finishesAfter = 2500;
    const std::vector<RegionCheck> results = sweep.run();
    ASSERT_EQ(results.size(), 37U);

    std::vector<Text> loadsAtStart;
    for (const PageEvent& event : sweep.events) {
        if (event.at == 0) {
            loadsAtStart.push_back(event.what);
        }
    }
    EXPECT_EQ(loadsAtStart,
              (std::vector<Text>{"load " + addressOf(0), "load " + addressOf(1), "load " + addressOf(2)}));
    std::size_t loads = 0;
    for (int page = 0; page < 3; ++page) {
        // A page starts its next check only after its date query answered.
        bool checking = false;
        for (const PageEvent& event : sweep.eventsOf(page)) {
            if (event.what.starts_with("load ")) {
                EXPECT_FALSE(checking) << "page " << page << " loaded again at " << event.at << " ms mid-check";
                checking = true;
                ++loads;
            } else if (event.what.starts_with("answer ")) {
                checking = false;
            }
        }
    }
    EXPECT_EQ(loads, 37U);
}

TEST(Sweep, EndsTheLoadingWaitAtTheBoundAndIgnoresALateFinish) {
    SweepRun sweep{{0}, 1};
    // The page itself answered; something it loads (an image) never ends.
    sweep.scripted[addressOf(0)].finishesAfter = 45'000;
    sweep.scripted[addressOf(0)].report.httpStatus = 200;
    const std::vector<RegionCheck> results = sweep.run();

    const auto cleanups = std::count_if(sweep.events.begin(), sweep.events.end(), [](const PageEvent& event) {
        return event.what == "script " + Text{monitor::pageCleanupScripts.front()};
    });
    EXPECT_EQ(cleanups, 1);
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(sweep.events[1].what, "script " + Text{monitor::pageCleanupScripts.front()});
    EXPECT_EQ(sweep.events[1].at, 30'000);
    // A date was read: the unfinished load is no reason.
    EXPECT_EQ(results[0].outcome.result, CheckResult::otherDay);
}

TEST(Sweep, WithNoRegionEndsOnceFromTheClock) {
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

ScriptedPage with(std::function<void(ScriptedPage&)> change) {
    ScriptedPage page;
    change(page);
    return page;
}

TEST_P(SweepOutcomeTest, ClassifiesWhatThePageShowed) {
    SweepRun sweep{{1}, 1};
    sweep.scripted[addressOf(1)] = GetParam().page;
    const std::vector<RegionCheck> results = sweep.run();
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].outcome.result, GetParam().result);
    EXPECT_EQ(results[0].outcome.reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SweepOutcomeTest,
    ::testing::Values(
        OutcomeCase{"today", with([](ScriptedPage& p) { p.newestDate = Text{today}; }), CheckResult::today, ""},
        OutcomeCase{"another day", with([](ScriptedPage&) {}), CheckResult::otherDay, ""},
        OutcomeCase{"no date element", with([](ScriptedPage& p) { p.newestDate = "TypeError: undefined"; }),
                    CheckResult::unreadable, "页面上没有找到日期"},
        OutcomeCase{"another text", with([](ScriptedPage& p) { p.newestDate = "2026-1-5"; }), CheckResult::unreadable,
                    "页面上的日期格式不对：2026-1-5"},
        OutcomeCase{"undefined", with([](ScriptedPage& p) { p.newestDate = "undefined"; }), CheckResult::unreadable,
                    "页面上没有找到日期"},
        OutcomeCase{"404 page", with([](ScriptedPage& p) {
                        p.report.httpStatus = 404;
                        p.newestDate = "undefined";
                    }),
                    CheckResult::unreadable, "网页返回 HTTP 404"},
        OutcomeCase{"refused", with([](ScriptedPage& p) {
                        p.report.failure = browser::PageLoadReport::Failure::connection;
                        p.report.failureMessage = "Could not connect";
                        p.newestDate = "undefined";
                    }),
                    CheckResult::unreadable, "网页打不开：Could not connect"},
        OutcomeCase{"today, but off the site", with([](ScriptedPage& p) {
                        p.newestDate = Text{today};
                        p.shownAt = "http://127.0.0.2:47831/list.shtml";
                    }),
                    CheckResult::unreadable, "显示的网页不在 http://127.0.0.1:47831 上"},
        OutcomeCase{"no page shown", with([](ScriptedPage& p) {
                        p.newestDate = Text{today};
                        p.shownAt = "";
                    }),
                    CheckResult::unreadable, "网页没有响应"},
        OutcomeCase{"query never answers", with([](ScriptedPage& p) { p.newestDate = std::nullopt; }),
                    CheckResult::unreadable, "网页没有响应"},
        OutcomeCase{"never finishes, no date", with([](ScriptedPage& p) {
                        p.finishesAfter = std::nullopt;
                        p.newestDate = "undefined";
                    }),
                    CheckResult::unreadable, "网页在 30 秒内没有加载完成"}));

}  // namespace
}  // namespace csrc::sweep
