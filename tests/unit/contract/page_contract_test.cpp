// SPDX-License-Identifier: MIT
// One table of what a list page shows, and the outcome it must give, run
// through the window's check and through the sweep's: the two flows share
// one reading of the page and one classification, so they must agree row by
// row.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "check/check_outcome.hpp"
#include "check/check_report.hpp"
#include "doubles/fake_sweep_page.hpp"
#include "doubles/list_page.hpp"
#include "doubles/plain_origin.hpp"
#include "doubles/window_scenario.hpp"
#include "sweep/sweep.hpp"

namespace csrc::testing {
namespace {

using check::CheckResult;
using check::DateReader;

constexpr std::string_view region = "上海";
const core::Text yesterday = "2024-03-06";
const core::Text noListReason = "网页上没有找到处罚列表（网站可能暂时限流，或页面已改版）";

// What a page shows, given its address.
struct PageShown {
    std::function<ListPage(const core::Text& address)> list;
    core::PageLoadReport report{};
    std::optional<core::Text> shownAt = std::nullopt;  // "" for no page at all
    bool answers = true;
    int crashingLoads = 0;  // loads during which the page's process crashes
};

struct ContractCase {
    const char* name;
    PageShown page;
    CheckResult result;
    core::Text reason;  // unreadable only
    DateReader reader = DateReader::none;
    std::size_t attempts = 1;  // loads of the page, each checked
    // The sweep's, where it differs: it tries a throttled region once more.
    std::optional<std::size_t> sweepAttempts = std::nullopt;
};

void PrintTo(const ContractCase& c, std::ostream* out) { *out << c.name; }

PageShown listed(std::function<ListPage(const core::Text&)> list) { return PageShown{std::move(list)}; }

PageShown withReport(PageShown page, core::PageLoadReport report) {
    page.report = std::move(report);
    return page;
}

PageShown shownAt(PageShown page, core::Text address) {
    page.shownAt = std::move(address);
    return page;
}

PageShown crashing(PageShown page, int loads) {
    page.crashingLoads = loads;
    return page;
}

std::vector<ContractCase> contractCases() {
    const auto span = [](std::vector<core::Text> dates) {
        return listed([dates](const core::Text& address) { return spanList(dates, address); });
    };
    const auto table = [](std::vector<core::Text> dates) {
        return listed([dates](const core::Text& address) { return tableList(dates, address); });
    };
    const auto otherChannel = listed([](const core::Text& address) {
        ListPage page = tableList({scenarioToday}, address);
        page.survey.channel = "0c1b68108fca4de0b240caaa32f901ed";
        return page;
    });
    const auto malformed = listed([](const core::Text&) {
        ListPage page;
        page.rawSurveyAnswer = R"({"spanList":true,"entries":"none"})";
        return page;
    });
    core::PageLoadReport forbidden;
    forbidden.httpStatus = 403;
    PageShown unanswered = span({scenarioToday});
    unanswered.answers = false;
    return {
        {"SpanToday", span({scenarioToday, yesterday}), CheckResult::today, "", DateReader::dateQuery},
        {"SpanAnotherDay", span({yesterday, scenarioToday}), CheckResult::otherDay, "", DateReader::dateQuery},
        {"SpanWithoutEntries", span({}), CheckResult::unreadable, "页面上没有找到日期"},
        {"TableToday", table({scenarioToday, scenarioToday}), CheckResult::today, "", DateReader::table},
        {"TableAnotherDay", table({yesterday}), CheckResult::otherDay, "", DateReader::table},
        {"TableHeaderOnly", table({}), CheckResult::unreadable, "页面上没有找到日期"},
        {"BothLayoutsTheSpanWins",
         listed([](const core::Text& address) { return bothLayouts({yesterday}, {scenarioToday}, address); }),
         CheckResult::otherDay, "", DateReader::dateQuery},
        {"NoListAtAll", listed([](const core::Text&) { return noList(); }), CheckResult::unreadable, noListReason,
         DateReader::none, 1, 2},
        {"ThrottledWith403", withReport(table({scenarioToday}), forbidden), CheckResult::unreadable,
         "网页返回 HTTP 403", DateReader::none, 1, 2},
        {"AnotherChannelsList", otherChannel, CheckResult::unreadable, "显示的不是该地区的列表页"},
        {"MalformedListAnswer", malformed, CheckResult::unreadable, "页面上的列表无法读取"},
        {"NoPageShown", shownAt(span({scenarioToday}), ""), CheckResult::unreadable, "网页没有响应"},
        {"AnotherHost", shownAt(table({scenarioToday}), "http://elsewhere.test/list.shtml"), CheckResult::unreadable,
         "显示的网页不在 http://site.test 上"},
        {"NoAnswer", unanswered, CheckResult::unreadable, "网页没有响应"},
        // A check whose page's process crashed is made once more, and only once.
        {"ProcessCrashesOnce", crashing(span({scenarioToday}), 1), CheckResult::today, "", DateReader::dateQuery, 2},
        {"ProcessCrashesOnceThenAnotherDay", crashing(table({yesterday}), 1), CheckResult::otherDay, "",
         DateReader::table, 2},
        {"ProcessCrashesTwice", crashing(span({scenarioToday}), 2), CheckResult::unreadable, "网页没有响应",
         DateReader::none, 2},
    };
}

// The one page both flows are given.
ScriptedPage scriptedPage(const PageShown& shown, const core::Text& address) {
    return {.firstDate = std::nullopt,
            .shownAt = shown.shownAt,
            .report = shown.report,
            .answersReading = shown.answers,
            .list = shown.list(address),
            .crashingLoads = shown.crashingLoads};
}

class WindowCheck : public ::testing::TestWithParam<ContractCase> {};

TEST_P(WindowCheck, GivesTheContractsOutcome) {
    const ContractCase& c = GetParam();
    const core::Text address = addressOf(region);
    Scenario s;
    s.page(region, scriptedPage(c.page, address));
    s.layer.acceptsItemAt(3000, region);
    s.layer.closesWindowAt(30'000);
    s.run();
    const std::vector<std::string> logged = s.lines("log check of 上海");
    ASSERT_EQ(logged.size(), c.attempts) << "a log line for each attempt";
    EXPECT_EQ(s.count("load " + address), static_cast<long>(c.attempts));
    switch (c.result) {
        case CheckResult::today:
            EXPECT_EQ(s.lines("alert"), std::vector<std::string>{alertFor(region)});
            EXPECT_TRUE(s.lines("notice").empty());
            break;
        case CheckResult::otherDay:
            EXPECT_TRUE(s.lines("alert").empty());
            EXPECT_TRUE(s.lines("notice").empty());
            break;
        case CheckResult::unreadable:
            EXPECT_TRUE(s.lines("alert").empty());
            ASSERT_EQ(s.lines("notice").size(), 1U);
            EXPECT_EQ(s.lines("notice")[0].substr(0, noticeFor(region, c.reason).size()), noticeFor(region, c.reason));
            break;
    }
    const bool fromTable = logged.back().find("(from the list's table)") != std::string::npos;
    const bool fromSpan = logged.back().find("(from span.date)") != std::string::npos;
    EXPECT_EQ(fromTable, c.reader == DateReader::table) << logged.back();
    EXPECT_EQ(fromSpan, c.reader == DateReader::dateQuery) << logged.back();
}

// Every check the sweep made of the case's page, in order.
std::vector<sweep::RegionCheck> sweepChecks(const ContractCase& c, std::vector<PageEvent>& events) {
    const core::Text address = addressOf(region);
    FakeSweepClock clock;
    const std::map<core::Text, ScriptedPage> pages{{address, scriptedPage(c.page, address)}};
    FakeSweepPage fake{0, clock, pages, events};
    std::vector<sweep::SweepPage*> views{&fake};

    sweep::SweepPlan plan;
    plan.regions = {9};
    plan.siteHost = siteHost;
    plan.originOf = plainOrigin;
    plan.todayText = scenarioToday;
    plan.settleMilliseconds = 1000;  // as the window's settle box starts: "1"
    std::vector<sweep::RegionCheck> checks;
    sweep::Sweep run{plan, views, clock,
                     [&checks](const sweep::RegionCheck& check, std::size_t) { checks.push_back(check); }, [] {}};
    run.start();
    clock.run();
    EXPECT_TRUE(run.ended());
    return checks;
}

class SweepCheck : public ::testing::TestWithParam<ContractCase> {};

TEST_P(SweepCheck, GivesTheContractsOutcome) {
    const ContractCase& c = GetParam();
    std::vector<PageEvent> events;
    const std::vector<sweep::RegionCheck> checks = sweepChecks(c, events);
    ASSERT_FALSE(checks.empty());
    const check::CheckOutcome& outcome = checks.back().outcome;
    const core::Text address = addressOf(region);
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(), [&](const PageEvent& e) { return e.what == "load " + address; }),
        static_cast<long>(c.sweepAttempts.value_or(c.attempts)));
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.reason, c.reason);
    EXPECT_EQ(outcome.reader, c.reader);
}

// The two flows write one log line of each attempt they share, word for word:
// the same outcome, the same address (the page shown, after a redirect) and
// the same dialogs.
class BothFlows : public ::testing::TestWithParam<ContractCase> {};

TEST_P(BothFlows, WriteTheSameLogLine) {
    const ContractCase& c = GetParam();
    Scenario s;
    s.page(region, scriptedPage(c.page, addressOf(region)));
    s.layer.acceptsItemAt(3000, region);
    s.layer.closesWindowAt(30'000);
    s.run();
    const std::vector<std::string> window = s.lines("log check of 上海");
    std::vector<PageEvent> events;
    const std::vector<sweep::RegionCheck> checks = sweepChecks(c, events);
    const std::size_t shared = std::min(window.size(), checks.size());
    ASSERT_GE(shared, 1U);
    for (std::size_t attempt = 0; attempt < shared; ++attempt) {
        const sweep::RegionCheck& check = checks[attempt];
        const core::Text sweepLine =
            check::checkLogLine(check.region, check::loggedAddress(check.shownAddress, check.address), check.outcome) +
            check::dialogsNote(check.load);
        EXPECT_EQ(window[attempt], "log " + sweepLine) << "attempt " << attempt + 1;
    }
}

const auto caseName = [](const auto& info) { return std::string{info.param.name}; };
INSTANTIATE_TEST_SUITE_P(Pages, WindowCheck, ::testing::ValuesIn(contractCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Pages, SweepCheck, ::testing::ValuesIn(contractCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Pages, BothFlows, ::testing::ValuesIn(contractCases()), caseName);

}  // namespace
}  // namespace csrc::testing
