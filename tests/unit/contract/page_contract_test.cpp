// SPDX-License-Identifier: MIT
// One table of what a list page shows, and the outcome it must give, run
// through the window's first check (made while MainWindow is hidden), a later
// check in the window, and the sweep's: the flows share one sequence of
// steps, one reading of the page and one classification, so they must agree
// row by row.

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

constexpr std::string_view region = "上海";  // the sweep's and a later window check's
const core::Text yesterday = "2024-03-06";
const core::Text noListReason = "网页上没有找到处罚列表（网站可能暂时限流，或页面已改版）";

// What a page shows, given its address.
struct PageShown {
    std::function<ListPage(const core::Text& address)> list;
    core::PageLoadReport report{};
    std::optional<core::Text> shownAt = std::nullopt;  // "" for no page at all
    bool answers = true;
    int crashingLoads = 0;  // loads during which the page's process crashes
    // The list comes from a data request answered this long after the load.
    std::optional<std::int32_t> listDataMilliseconds = std::nullopt;
    bool listDataRefused = false;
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
    std::size_t entries = 0;  // the entries the list holds, kept whatever their links and dates
    // Told by the channelid of a bureau's address, which the head office's lacks.
    bool bureausOnly = false;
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

// The list comes later, from the list service, answered (or refused) this
// long after the page's load.
PageShown fromService(PageShown page, std::int32_t milliseconds, bool refused = false) {
    page.listDataMilliseconds = milliseconds;
    page.listDataRefused = refused;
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
    // A box of news before the list, its span.date the first on the page.
    const auto sideBox = [](ListPage page, core::Text date) {
        page.firstSpanDate = std::move(date);
        ++page.survey.spanDates;
        return page;
    };
    const auto sideBoxToday = listed(
        [sideBox](const core::Text& address) { return sideBox(tableList({yesterday}, address), scenarioToday); });
    const auto sideBoxEarlier = listed(
        [sideBox](const core::Text& address) { return sideBox(tableList({scenarioToday}, address), "2024-03-04"); });
    // Entries whose links lead nowhere or elsewhere, and dates of other forms.
    const auto oddEntries = listed([](const core::Text& address) {
        ListPage page = tableList({"2024/03/07", "2024年3月6日", "2024-03-05 10:00"}, address);
        page.survey.entries[0].url = "javascript:void(0)";
        page.survey.entries[1].url = "https://files.elsewhere.test/a.pdf";
        return page;
    });
    const auto indented = span({"\n        " + scenarioToday + "\n      "});
    core::PageLoadReport forbidden;
    forbidden.httpStatus = 403;
    core::PageLoadReport unresolved;
    unresolved.failure = core::PageLoadReport::Failure::connection;
    unresolved.connectionFault = core::PageLoadReport::ConnectionFault::nameNotResolved;
    unresolved.failureMessage = "Error resolving \u201csite.test\u201d: Name or service not known";
    PageShown unanswered = span({scenarioToday});
    unanswered.answers = false;
    return {
        {"SpanToday", span({scenarioToday, yesterday}), CheckResult::today, "", DateReader::spanList, 1, {}, 2},
        {"SpanAnotherDay", span({yesterday, "2024-03-01"}), CheckResult::otherDay, "", DateReader::spanList, 1, {}, 2},
        {"SpanWithoutEntries", span({}), CheckResult::unreadable, "页面上没有找到日期"},
        {"SpanDateAmongIndentingBlanks", indented, CheckResult::today, "", DateReader::spanList, 1, {}, 1},
        {"TableToday", table({scenarioToday, scenarioToday}), CheckResult::today, "", DateReader::table, 1, {}, 2},
        {"TableAnotherDay", table({yesterday}), CheckResult::otherDay, "", DateReader::table, 1, {}, 1},
        {"TableHeaderOnly", table({}), CheckResult::unreadable, "页面上没有找到日期"},
        {"PinnedOlderFirstRow",
         table({"2024-02-01", scenarioToday, scenarioToday}),
         CheckResult::today,
         "",
         DateReader::table,
         1,
         {},
         3},
        {"BothLayoutsTheTableWins",
         listed([](const core::Text& address) { return bothLayouts({yesterday}, {scenarioToday}, address); }),
         CheckResult::today,
         "",
         DateReader::table,
         1,
         {},
         1},
        {"SideBoxDatedTodayBesideAnOlderList", sideBoxToday, CheckResult::otherDay, "", DateReader::table, 1, {}, 1},
        {"SideBoxDatedEarlierBesideTodaysList", sideBoxEarlier, CheckResult::today, "", DateReader::table, 1, {}, 1},
        {"EntriesOfEveryLinkAndDateForm", oddEntries, CheckResult::today, "", DateReader::table, 1, {}, 3},
        // The list comes from the site's list service after the page's load.
        {"SlowListService",
         fromService(table({scenarioToday}), 1500),
         CheckResult::today,
         "",
         DateReader::table,
         1,
         {},
         1},
        {"ListServiceSlowerThanTheBound", fromService(table({scenarioToday}), 40'000), CheckResult::unreadable,
         "列表在 30 秒内没有出现", DateReader::none, 1, 2},
        {"ListServiceRefuses", fromService(table({scenarioToday}), 300, true), CheckResult::unreadable,
         "列表数据没有取到（网站可能暂时限流）", DateReader::none, 1, 2},
        {"NoListAtAll", listed([](const core::Text&) { return noList(); }), CheckResult::unreadable, noListReason,
         DateReader::none, 1, 2},
        {"ThrottledWith403", withReport(table({scenarioToday}), forbidden), CheckResult::unreadable,
         "网页返回 HTTP 403", DateReader::none, 1, 2},
        {"NameNotResolved", withReport(table({scenarioToday}), unresolved), CheckResult::unreadable,
         "网页打不开：找不到网站（域名无法解析）", DateReader::none, 1, 1},
        {"AnotherChannelsList",
         otherChannel,
         CheckResult::unreadable,
         "显示的不是该地区的列表页",
         DateReader::none,
         1,
         {},
         0,
         true},
        {"MalformedListAnswer", malformed, CheckResult::unreadable, "页面上的列表无法读取"},
        {"NoPageShown", shownAt(span({scenarioToday}), ""), CheckResult::unreadable, "网页没有响应"},
        {"AnotherHost", shownAt(table({scenarioToday}), "http://elsewhere.test/list.shtml"), CheckResult::unreadable,
         "显示的网页不在 http://site.test 上"},
        {"NoAnswer", unanswered, CheckResult::unreadable, "网页没有响应"},
        // A check whose page's process crashed is made once more, and only once.
        {"ProcessCrashesOnce",
         crashing(span({scenarioToday}), 1),
         CheckResult::today,
         "",
         DateReader::spanList,
         2,
         {},
         1},
        {"ProcessCrashesOnceThenAnotherDay",
         crashing(table({yesterday}), 1),
         CheckResult::otherDay,
         "",
         DateReader::table,
         2,
         {},
         1},
        {"ProcessCrashesTwice", crashing(span({scenarioToday}), 2), CheckResult::unreadable, "网页没有响应",
         DateReader::none, 2},
    };
}

// The one page every flow is given.
ScriptedPage scriptedPage(const PageShown& shown, const core::Text& address) {
    return {.firstDate = std::nullopt,
            .shownAt = shown.shownAt,
            .report = shown.report,
            .answersReading = shown.answers,
            .list = shown.list(address),
            .crashingLoads = shown.crashingLoads,
            .listDataMilliseconds = shown.listDataMilliseconds,
            .listDataRefused = shown.listDataRefused};
}

// The window's check of the case's page: the first one, made at start-up
// while MainWindow is hidden, or one of a region picked later.
enum class WindowMoment { startUp, later };

void checkInTheWindow(const ContractCase& c, WindowMoment moment) {
    if (moment == WindowMoment::startUp && c.bureausOnly) {
        GTEST_SKIP() << "the head office's address names no channel";
    }
    const std::string_view region = moment == WindowMoment::startUp ? "证监会总站" : "上海";
    const core::Text address = addressOf(region);
    Scenario s;
    s.page(region, scriptedPage(c.page, address));
    if (moment == WindowMoment::later) {
        s.layer.acceptsItemAt(3000, region);
    }
    s.layer.closesWindowAt(60'000);
    s.run();
    const std::vector<std::string> logged = s.lines("log check of " + core::Text{region});
    ASSERT_EQ(logged.size(), c.attempts) << "a log line for each attempt";
    EXPECT_EQ(s.count("load " + address), static_cast<long>(c.attempts));
    // At start-up the alert or notice comes while MainWindow is hidden, as the
    // log of the simulated layer says after the text.
    const auto startsWith = [](const std::string& line, const core::Text& text) {
        return line.substr(0, text.size()) == text;
    };
    switch (c.result) {
        case CheckResult::today:
            ASSERT_EQ(s.lines("alert").size(), 1U);
            EXPECT_TRUE(startsWith(s.lines("alert")[0], alertFor(region))) << s.lines("alert")[0];
            EXPECT_TRUE(s.lines("notice").empty());
            break;
        case CheckResult::otherDay:
            EXPECT_TRUE(s.lines("alert").empty());
            EXPECT_TRUE(s.lines("notice").empty());
            break;
        case CheckResult::unreadable:
            EXPECT_TRUE(s.lines("alert").empty());
            ASSERT_EQ(s.lines("notice").size(), 1U);
            EXPECT_TRUE(startsWith(s.lines("notice")[0], noticeFor(region, c.reason))) << s.lines("notice")[0];
            break;
    }
    const auto says = [&logged](const char* note) { return logged.back().find(note) != std::string::npos; };
    EXPECT_EQ(says("(from the list's table)"), c.reader == DateReader::table) << logged.back();
    EXPECT_EQ(says("(from the list's span.date)"), c.reader == DateReader::spanList) << logged.back();
    EXPECT_EQ(says("(from span.date)"), c.reader == DateReader::dateQuery) << logged.back();
}

class WindowCheck : public ::testing::TestWithParam<ContractCase> {};

TEST_P(WindowCheck, GivesTheContractsOutcome) { checkInTheWindow(GetParam(), WindowMoment::later); }

class WindowFirstCheck : public ::testing::TestWithParam<ContractCase> {};

TEST_P(WindowFirstCheck, WhileTheWindowIsHiddenGivesTheContractsOutcome) {
    checkInTheWindow(GetParam(), WindowMoment::startUp);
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
    EXPECT_EQ(outcome.entries.size(), c.entries) << "no entry of the list is left out";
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
    s.layer.closesWindowAt(60'000);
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
INSTANTIATE_TEST_SUITE_P(Pages, WindowFirstCheck, ::testing::ValuesIn(contractCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Pages, SweepCheck, ::testing::ValuesIn(contractCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Pages, BothFlows, ::testing::ValuesIn(contractCases()), caseName);

}  // namespace
}  // namespace csrc::testing
