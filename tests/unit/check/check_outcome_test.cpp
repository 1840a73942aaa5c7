// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "check/check_outcome.hpp"
#include "check/check_report.hpp"
#include "check/date_forms.hpp"
#include "doubles/check_printers.hpp"
#include "doubles/list_page.hpp"
#include "doubles/plain_origin.hpp"

namespace csrc::check {
namespace {

using testing::bothLayouts;
using testing::ListPage;
using testing::noList;
using testing::spanList;
using testing::tableList;

using core::PageLoadReport;
using Failure = PageLoadReport::Failure;

// Puts classifyCheck through made-up evidence of a page check and compares the result, the date,
// the reason and the reader. Evidence starts from showing, answering or surveyed, which describe a
// finished load of the requested page; small functions such as offSite, unfinished and withData
// take it by value, change one aspect and hand it on, so that their calls nest. The table in
// outcomeCases fixes which reason is given when several apply. The later tests cover the date
// form, the notice, the log line, the entries and the channel in an address.
const core::Text today = "2026-01-05";
const core::Text site = "https://www.csrc.gov.cn";
const core::Text channel = "c8318fc200764e38b30116c2d5f72b4b";
// Put together from site and channel, which must stay above it: strings at namespace scope are
// built in the order they are declared.
const core::Text listPage = site + "/shanghai/c103874/zfxxgk_zdgk.shtml?channelid=" + channel;

struct OutcomeCase {
    const char* name;
    PageEvidence evidence;
    CheckResult result;
    core::Text newestDate;
    // The whole Chinese text, compared exactly; empty in the cases where a date was read.
    core::Text reason;
    // Compared only where a date was read, so the unreadable cases leave it at none.
    DateReader reader = DateReader::none;
    // Goes into the context and comes back in the reason: with 5 the text says 5 秒 instead of 30
    // 秒.
    int loadBoundSeconds = 30;
};

void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }

// By default the requested address names the region's channel, and a channel reported by the page
// is held against it. Pass an address without channelid to leave that comparison out.
CheckContext context(int loadBoundSeconds = 30, core::Text requested = listPage) {
    return CheckContext{today, site, loadBoundSeconds, std::move(requested), testing::plainOrigin};
}

// Uses the default context, so a test about the loading bound or another requested address has to
// call classifyCheck itself.
CheckOutcome classified(const PageEvidence& evidence) { return classifyCheck(evidence, context()); }

// Set member by member: GCC 12 misreads designated initialisers that skip
// a member with a string in it.
PageEvidence showing(const ListPage& list, core::Text dateAnswer) {
    PageEvidence evidence;
    // The shown address equals the requested one, so the check of the site passes until a case
    // changes it.
    evidence.shownAddress = listPage;
    evidence.dateAnswer.text = std::move(dateAnswer);
    // The survey is turned into text here. A change to the list has to be made before this call,
    // because a later one no longer reaches the evidence.
    evidence.surveyAnswer.text = list.surveyAnswer();
    evidence.load.data.observed = true;  // as the WebKitGTK engine tells
    return evidence;
}

// The date query answers `text` on a page with neither list container, so
// that it is read alone.
PageEvidence answering(core::Text text) {
    ListPage list;
    // Makes the survey agree with a date answer that was read from one span outside a list.
    list.survey.spanDates = 1;
    return showing(list, std::move(text));
}

// An error thrown by the query comes back as the text of an answer, not as a missing answer, so it
// has to be known by its wording. An error's name must stand alone or before a colon: "Error"
// means no date was found, while "Errors: none" is quoted as text of the wrong form.
constexpr std::string_view noElement = "TypeError: undefined is not an object (evaluating '$(\"span.date\")[0]')";

// The date query finds no element; the survey reports `list`.
PageEvidence surveyed(const ListPage& list) { return showing(list, core::Text{noElement}); }

// Takes over only the text of the date answer. The list becomes a table with one entry of today,
// and whatever else was changed in the evidence before is lost, so this has to be the first change
// applied.
PageEvidence withChannel(PageEvidence evidence, core::Text pageChannel) {
    ListPage list = tableList({today}, listPage);
    list.survey.channel = std::move(pageChannel);
    PageEvidence changed = showing(list, evidence.dateAnswer.text);
    return changed;
}

// Replaces the survey that answering wrote, for texts that are not JSON or have another shape.
// With surveyAnswered false it stands for a page that did not answer the survey.
PageEvidence rawSurvey(core::Text dateAnswer, core::Text surveyAnswer, bool surveyAnswered = true) {
    PageEvidence evidence = answering(std::move(dateAnswer));
    evidence.surveyAnswer = core::ScriptResult{std::move(surveyAnswer), surveyAnswered};
    return evidence;
}

// The text is today's date unless a case says otherwise, so the cases of a failed load or an HTTP
// error also show that a readable date does not rescue them.
PageEvidence loaded(PageLoadReport report, core::Text text = today) {
    PageEvidence evidence = answering(std::move(text));
    evidence.load = std::move(report);
    // Assigning the report replaced the whole of load, and with it the flag that showing had set.
    evidence.load.data.observed = true;
    return evidence;
}

// A date outside the list container: a box of news beside the list, first
// on the page, so that the date query reads it.
ListPage withStrayDate(ListPage list, core::Text date) {
    list.firstSpanDate = std::move(date);
    // The page now has one span.date more than its list accounts for, which is what a box beside
    // the list looks like to the survey.
    ++list.survey.spanDates;
    return list;
}

// The page's data requests: started, answered and refused.
PageEvidence withData(PageEvidence evidence, std::size_t started, std::size_t answered, std::size_t refused) {
    evidence.load.data.started = started;
    evidence.load.data.answered = answered;
    evidence.load.data.refused = refused;
    // Filled in even when refused is 0, so the cases without a refusal also show that the count
    // decides and not this text.
    evidence.load.data.firstRefusal = "the data request /searchList/x got HTTP 403";
    // Equal to started, which says that no request began after the wait for the list. A test of a
    // late list lowers it afterwards.
    evidence.listWait.dataStartedAtEnd = started;
    return evidence;
}

// The wait for the list was ended by the loading bound.
PageEvidence neverCame(PageEvidence evidence) {
    evidence.listWait.bounded = true;
    // One request has begun and no answer to it is recorded, so the page was still waiting for its
    // data when the bound ended the wait.
    evidence.load.data.started = 1;
    evidence.listWait.dataStartedAtEnd = 1;
    return evidence;
}

PageEvidence shownAt(PageEvidence evidence, core::Text address) {
    evidence.shownAddress = std::move(address);
    return evidence;
}

// The date answer is kept, so a case built with this shows that today's date on another site does
// not count.
PageEvidence offSite(PageEvidence evidence) { return shownAt(std::move(evidence), "https://elsewhere.test/list"); }

PageEvidence unanswered(PageEvidence evidence) {
    // The text stays in place. In the case Unanswered it is today's date, which must not be read
    // once this is false.
    evidence.dateAnswer.answered = false;
    return evidence;
}

PageEvidence unfinished(PageEvidence evidence) {
    // Not fatal in itself: with status 200 and a readable date the check still succeeds, while the
    // same date before any response is turned down.
    evidence.loadFinished = false;
    return evidence;
}

// Leaves the failure at its default, so the status alone decides. 399 still lets the date be read;
// 404, 500 and 503 do not.
PageLoadReport status(int httpStatus) {
    PageLoadReport report;
    report.httpStatus = httpStatus;
    return report;
}

// With an empty message the reason is the bare 网页打不开, without a colon after it.
PageLoadReport failed(PageLoadReport::Failure failure, core::Text message = {}) {
    PageLoadReport report;
    report.failure = failure;
    report.failureMessage = std::move(message);
    return report;
}

// Characters, not bytes: most of these take three bytes each.
// Characters, not bytes: each Chinese character here takes three bytes.
const core::Text fortyFive = "2026年1月5日发布的行政处罚决定书，共45个字符，超过四十个字符的部分不显示出来的呀呀";
// The first 40 characters of fortyFive. A text of 40 is quoted whole; the one of 45 is cut after
// the 39th, 显, and the ellipsis takes the fortieth place.
const core::Text fortyChinese = "2026年1月5日发布的行政处罚决定书，共45个字符，超过四十个字符的部分不显示";

class Classification : public ::testing::TestWithParam<OutcomeCase> {};

// Cases with two faults fix the order of the reasons. A refused certificate comes before a 404, an
// HTTP status before a wrong site, a wrong site before a missing answer, and an HTTP status before
// another region's channel. Reordering the checks in classifyCheck changes which text the user
// reads.
TEST_P(Classification, GivesTheFirstReasonThatApplies) {
    const CheckOutcome outcome = classifyCheck(GetParam().evidence, context(GetParam().loadBoundSeconds));
    EXPECT_EQ(outcome.result, GetParam().result);
    EXPECT_EQ(outcome.newestDate, GetParam().newestDate);
    EXPECT_EQ(outcome.reason, GetParam().reason);
    // An English reason must be present exactly when no date was read. Its words are not compared
    // here; the log line's test does that for one of them.
    EXPECT_EQ(outcome.reasonEnglish.empty(), GetParam().result != CheckResult::unreadable);
    if (GetParam().result != CheckResult::unreadable) {
        // The reader names the source of the date, which has a meaning only when there is one.
        EXPECT_EQ(outcome.reader, GetParam().reader);
    } else {
        EXPECT_TRUE(outcome.entries.empty()) << "a check that read no date reads no entries";
    }
}

// Where the survey finds a list, its newest entry counts and not the query's answer: a side box of
// today beside a table of 2025-12-30 gives 2025-12-30. The query's answer stands only where no
// container was found or the survey cannot be read. A table's 2026/1/5 is brought to 2026-01-05,
// while the query's 2026-1-5 is refused as badly formed. A list without dates gives no date, even
// with today's beside it.
std::vector<OutcomeCase> outcomeCases() {
    return {
        OutcomeCase{"Today", answering(today), CheckResult::today, today, "", DateReader::dateQuery},
        OutcomeCase{"AnotherDay", answering("2025-12-31"), CheckResult::otherDay, "2025-12-31", "",
                    DateReader::dateQuery},
        OutcomeCase{"ShortMonthAndDay", answering("2026-1-5"), CheckResult::unreadable, "",
                    "页面上的日期格式不对：2026-1-5"},
        OutcomeCase{"TrailingBlank", answering(today + " "), CheckResult::unreadable, "",
                    "页面上的日期格式不对：2026-01-05 "},
        OutcomeCase{"FullWidthDigits", answering("２０２６-01-05"), CheckResult::unreadable, "",
                    "页面上的日期格式不对：２０２６-01-05"},
        OutcomeCase{"LineBreakInside", answering("2026-01-05\n发布"), CheckResult::unreadable, "",
                    "页面上的日期格式不对：2026-01-05 发布"},
        OutcomeCase{"Undefined", answering("undefined"), CheckResult::unreadable, "", "页面上没有找到日期"},
        OutcomeCase{"TypeError",
                    answering("TypeError: undefined is not an object (evaluating '$(\"span.date\")[0].innerText')"),
                    CheckResult::unreadable, "", "页面上没有找到日期"},
        OutcomeCase{"ReferenceError", answering("ReferenceError: Can't find variable: $"), CheckResult::unreadable, "",
                    "页面上没有找到日期"},
        OutcomeCase{"DomException", answering("NotFoundError: The object can not be found here."),
                    CheckResult::unreadable, "", "页面上没有找到日期"},
        OutcomeCase{"BareErrorName", answering("Error"), CheckResult::unreadable, "", "页面上没有找到日期"},
        OutcomeCase{"ErrorWordInText", answering("Errors: none"), CheckResult::unreadable, "",
                    "页面上的日期格式不对：Errors: none"},
        OutcomeCase{"Empty", answering(""), CheckResult::unreadable, "", "页面上没有找到日期"},
        OutcomeCase{"FortyFiveCharacters", answering(fortyFive), CheckResult::unreadable, "",
                    "页面上的日期格式不对：2026年1月5日发布的行政处罚决定书，共45个字符，超过四十个字符的部分不显…"},
        OutcomeCase{"ExactlyFortyCharacters", answering(fortyChinese), CheckResult::unreadable, "",
                    "页面上的日期格式不对：" + fortyChinese},
        OutcomeCase{"ConnectionFailed", loaded(failed(Failure::connection, "Could not connect: Connection refused")),
                    CheckResult::unreadable, "", "网页打不开：Could not connect: Connection refused"},
        OutcomeCase{"ConnectionFailedWithoutReason", loaded(failed(Failure::connection)), CheckResult::unreadable, "",
                    "网页打不开"},
        OutcomeCase{"CertificateRefusedOverConnection", loaded([] {
                        PageLoadReport report = failed(Failure::certificate);
                        // A second fault beside the certificate, so that the case shows which of
                        // the two is reported.
                        report.httpStatus = 404;
                        return report;
                    }()),
                    CheckResult::unreadable, "", "网站证书无效"},
        OutcomeCase{"NotFoundPageShowingToday", loaded(status(404)), CheckResult::unreadable, "", "网页返回 HTTP 404"},
        OutcomeCase{"ServerError", loaded(status(503)), CheckResult::unreadable, "", "网页返回 HTTP 503"},
        OutcomeCase{"StatusBelow400", loaded(status(399)), CheckResult::today, today, "", DateReader::dateQuery},
        OutcomeCase{"HttpStatusBeforeSite", offSite(loaded(status(500))), CheckResult::unreadable, "",
                    "网页返回 HTTP 500"},
        OutcomeCase{"OffSite", offSite(answering(today)), CheckResult::unreadable, "",
                    "显示的网页不在 https://www.csrc.gov.cn 上"},
        OutcomeCase{"OffSiteBeforeUnanswered", offSite(unanswered(answering(""))), CheckResult::unreadable, "",
                    "显示的网页不在 https://www.csrc.gov.cn 上"},
        OutcomeCase{"Unanswered", unanswered(answering(today)), CheckResult::unreadable, "", "网页没有响应"},
        OutcomeCase{"UnfinishedButDated", unfinished(loaded(status(200))), CheckResult::today, today, "",
                    DateReader::dateQuery},
        OutcomeCase{"UnfinishedBeforeAnyResponse", unfinished(answering(today)), CheckResult::unreadable, "",
                    "网页在 30 秒内没有加载完成"},
        OutcomeCase{"UnfinishedWithoutDate", unfinished(loaded(status(200), "undefined")), CheckResult::unreadable, "",
                    "网页在 30 秒内没有加载完成"},
        OutcomeCase{"UnfinishedWithOtherText", unfinished(loaded(status(200), "加载中")), CheckResult::unreadable, "",
                    "网页在 5 秒内没有加载完成", DateReader::none, 5},
        OutcomeCase{"NoPageShown", shownAt(answering(today), ""), CheckResult::unreadable, "", "网页没有响应"},
        OutcomeCase{"NoPageShownBeforeUnanswered", shownAt(unanswered(answering(today)), ""), CheckResult::unreadable,
                    "", "网页没有响应"},
        OutcomeCase{"UpgradedToHttps", shownAt(answering(today), "https://www.csrc.gov.cn/moved"), CheckResult::today,
                    today, "", DateReader::dateQuery},

        // The list's table, read where the date query found no element.
        OutcomeCase{"TableToday", surveyed(tableList({today, "2025-12-30"}, listPage)), CheckResult::today, today, "",
                    DateReader::table},
        OutcomeCase{"TableAnotherDay", surveyed(tableList({"2025-12-30", "2025-12-20"}, listPage)),
                    CheckResult::otherDay, "2025-12-30", "", DateReader::table},
        OutcomeCase{"TableDateWithTime", surveyed(tableList({today + " 09:30:00"}, listPage)), CheckResult::today,
                    today, "", DateReader::table},
        OutcomeCase{"TableDateAmongBlanks", surveyed(tableList({"\n\t" + today + "\xC2\xA0 "}, listPage)),
                    CheckResult::today, today, "", DateReader::table},
        OutcomeCase{"TableAfterUndefined", showing(tableList({today}, listPage), "undefined"), CheckResult::today,
                    today, "", DateReader::table},
        OutcomeCase{"TableAfterEmptyAnswer", showing(tableList({today}, listPage), ""), CheckResult::today, today, "",
                    DateReader::table},
        OutcomeCase{"TableHeaderOnly", surveyed(tableList({}, listPage)), CheckResult::unreadable, "",
                    "页面上没有找到日期"},
        OutcomeCase{"TableDateOfAnotherForm", surveyed(tableList({"2026年1月5日"}, listPage)), CheckResult::today,
                    today, "", DateReader::table},
        OutcomeCase{"TableDateWithSlashes", surveyed(tableList({"2026/1/5"}, listPage)), CheckResult::today, today, "",
                    DateReader::table},
        OutcomeCase{"TableDateGluedToText", surveyed(tableList({today + "发布"}, listPage)), CheckResult::unreadable,
                    "", "页面上的日期格式不对：2026-01-05发布"},
        OutcomeCase{"TableWinsOverSpans", showing(bothLayouts({"2025-12-30"}, {today}, listPage), "2025-12-30"),
                    CheckResult::today, today, "", DateReader::table},
        OutcomeCase{"TableReadWhateverTheQueryFound", showing(tableList({today}, listPage), today + " "),
                    CheckResult::today, today, "", DateReader::table},
        // A box of news beside the list, its span.date first on the page.
        OutcomeCase{"SideBoxDatedTodayBesideAnOlderTable",
                    showing(withStrayDate(tableList({"2025-12-30"}, listPage), today), today), CheckResult::otherDay,
                    "2025-12-30", "", DateReader::table},
        OutcomeCase{"SideBoxDatedEarlierBesideTodaysTable",
                    showing(withStrayDate(tableList({today}, listPage), "2025-12-16"), "2025-12-16"),
                    CheckResult::today, today, "", DateReader::table},
        OutcomeCase{"SideBoxBesideAnEmptyTable", showing(withStrayDate(tableList({}, listPage), today), today),
                    CheckResult::unreadable, "", "页面上没有找到日期"},
        // The newest entry counts, not the first row: an older one may be pinned on top.
        OutcomeCase{"PinnedOlderFirstRow", surveyed(tableList({"2025-11-01", today, today}, listPage)),
                    CheckResult::today, today, "", DateReader::table},
        OutcomeCase{"PinnedOlderFirstSpan", showing(spanList({"2025-11-01", today}, listPage), "2025-11-01"),
                    CheckResult::today, today, "", DateReader::spanList},
        OutcomeCase{"SpanListBesideASideBox", showing(withStrayDate(spanList({"2025-12-30"}, listPage), today), today),
                    CheckResult::otherDay, "2025-12-30", "", DateReader::spanList},
        OutcomeCase{"SpanDateAmongIndentingBlanks",
                    showing(spanList({"\n      " + today + "\n    "}, listPage), "\n      " + today + "\n    "),
                    CheckResult::today, today, "", DateReader::spanList},
        OutcomeCase{"UnfinishedTableDated", unfinished(loaded(status(200), core::Text{noElement})),
                    CheckResult::unreadable, "", "网页在 30 秒内没有加载完成"},
        OutcomeCase{"UnfinishedButTableDated",
                    [] {
                        // Starts from surveyed because loaded begins with answering, which puts no
                        // table on the page.
                        PageEvidence evidence = surveyed(tableList({today}, listPage));
                        evidence.loadFinished = false;
                        // Says that a response came. Without one, an unfinished load is the reason
                        // given even when a date can be read, as in UnfinishedBeforeAnyResponse.
                        evidence.load.httpStatus = 200;
                        return evidence;
                    }(),
                    CheckResult::today, today, "", DateReader::table},

        // Whether the page shows a list at all.
        OutcomeCase{"NeitherList", surveyed(noList()), CheckResult::unreadable, "",
                    "网页上没有找到处罚列表（网站可能暂时限流，或页面已改版）"},
        OutcomeCase{"EmptySpanList", showing(spanList({}, listPage), "undefined"), CheckResult::unreadable, "",
                    "页面上没有找到日期"},
        OutcomeCase{"ListDataRefused", withData(surveyed(tableList({}, listPage)), 1, 1, 1), CheckResult::unreadable,
                    "", "列表数据没有取到（网站可能暂时限流）"},
        OutcomeCase{"ListDataRefusedButTheListCame", withData(surveyed(tableList({today}, listPage)), 2, 2, 1),
                    CheckResult::today, today, "", DateReader::table},
        OutcomeCase{"ListNeverCame", neverCame(surveyed(tableList({}, listPage))), CheckResult::unreadable, "",
                    "列表在 30 秒内没有出现"},
        OutcomeCase{"ListNeverCameOnAThrottledPage", neverCame(surveyed(noList())), CheckResult::unreadable, "",
                    "列表在 30 秒内没有出现"},
        OutcomeCase{"SurveyNotJson", rawSurvey(core::Text{noElement}, "SyntaxError: JSON.stringify is not a function"),
                    CheckResult::unreadable, "", "页面上的列表无法读取"},
        OutcomeCase{"SurveyOfAnotherShape", rawSurvey("undefined", R"({"spanList":"yes"})"), CheckResult::unreadable,
                    "", "页面上的列表无法读取"},
        OutcomeCase{"SurveyUnanswered", rawSurvey(core::Text{noElement}, "", false), CheckResult::unreadable, "",
                    "网页没有响应"},
        OutcomeCase{"DateReadDespiteABrokenSurvey", rawSurvey(today, "[object Object]"), CheckResult::today, today, "",
                    DateReader::dateQuery},

        // The page's own channel against the region's.
        OutcomeCase{"AnotherRegionsList", withChannel(surveyed(noList()), "0c1b68108fca4de0b240caaa32f901ed"),
                    CheckResult::unreadable, "", "显示的不是该地区的列表页"},
        OutcomeCase{"AnotherRegionsListDatedTodayBySpan",
                    withChannel(answering(today), "0c1b68108fca4de0b240caaa32f901ed"), CheckResult::unreadable, "",
                    "显示的不是该地区的列表页"},
        OutcomeCase{"ThisRegionsChannel", withChannel(surveyed(noList()), channel), CheckResult::today, today, "",
                    DateReader::table},
        OutcomeCase{"NotFoundBeforeChannel",
                    [] {
                        PageEvidence evidence = withChannel(surveyed(noList()), "other");
                        // Set after withChannel, which builds its evidence anew. Both faults are
                        // then present, and the status has to win over the foreign channel.
                        evidence.load.httpStatus = 404;
                        return evidence;
                    }(),
                    CheckResult::unreadable, "", "网页返回 HTTP 404"}};
}

// ValuesIn copies the cases, so the vector returned here may go at once. The names become parts of
// test names and must be unique, with letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Evidence, Classification, ::testing::ValuesIn(outcomeCases()),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST(CheckOutcomeDateForm, IsFourTwoTwoAsciiDigits) {
    // Only the form is tested, not whether such a day exists.
    EXPECT_TRUE(hasDateForm("0000-00-00"));
    // The texts break the form in different ways: a one-digit day, slashes, no separators,
    // something after or before the date, a letter among the digits, dashes that are not the ASCII
    // hyphen, and nothing at all.
    for (const char* text :
         {"2026-01-5", "2026/01/05", "20260105", "2026-01-05T", "-2026-01-05", "2026-0a-05", "2026–01–05", ""}) {
        EXPECT_FALSE(hasDateForm(text)) << text;
    }
}

TEST(CheckOutcomeNotice, NamesTheRegionAndTheReasonAndHintsAtTheSettleDelayOnlyForAListThatCameLate) {
    const CheckOutcome noDate = classified(answering("undefined"));
    EXPECT_EQ(noticeText("上海", noDate), "上海：未能读取最新日期（页面上没有找到日期）。")
        << "no data came after the settle delay: a longer one would not help";
    // Two requests were answered and none refused, so the missing date is not put down to a
    // refusal.
    PageEvidence late = withData(surveyed(tableList({}, listPage)), 2, 2, 0);
    // Only one of the two requests had begun when the wait ended. The other came later, so a
    // longer wait could have caught the list and the hint belongs in the notice.
    late.listWait.dataStartedAtEnd = 1;
    EXPECT_EQ(noticeText("上海", classified(late)),
              "上海：未能读取最新日期（页面上没有找到日期）。\n网速慢或列表出现得晚时，请把等待秒数调大。");
    // A page that answers 404 does so however long the wait is, so no hint follows.
    const CheckOutcome notFound = classified(loaded(status(404)));
    EXPECT_EQ(noticeText("北京", notFound), "北京：未能读取最新日期（网页返回 HTTP 404）。");
    // An engine that cannot tell of the page's data requests: the list may have come late.
    PageEvidence untold = answering("undefined");
    // showing switches this on, so an engine without such knowledge has to be imitated by
    // switching it off. The hint is then given even though no late request was counted.
    untold.load.data.observed = false;
    EXPECT_EQ(noticeText("上海", classified(untold)),
              "上海：未能读取最新日期（页面上没有找到日期）。\n网速慢或列表出现得晚时，请把等待秒数调大。");
}

TEST(CheckOutcomeLog, IsOneEnglishLineWithRegionAddressOutcomeAndReader) {
    // Used for the log text alone. The classification still works with listPage as both the
    // requested and the shown address.
    const core::Text address = site + "/shanghai/list.shtml";
    EXPECT_EQ(checkLogLine("上海", address, classified(answering(today))),
              "check of 上海 at " + address + ": newest date 2026-01-05 (from span.date), today");
    EXPECT_EQ(checkLogLine("上海", address, classified(surveyed(tableList({"2025-12-31"}, listPage)))),
              "check of 上海 at " + address + ": newest date 2025-12-31 (from the list's table), not today");
    // The line break in the engine's message has to become a blank, or one check would fill two
    // lines of the log.
    const PageEvidence refused = loaded(failed(Failure::connection, "Could not connect:\nrefused"));
    EXPECT_EQ(
        checkLogLine("上海", address, classified(refused)),
        "check of 上海 at " + address + ": no date read: the page could not be opened: Could not connect: refused");
}

TEST(CheckOutcomeEntries, KeepsEveryEntryOfTheListWhateverItsLinkOrDate) {
    // Numbers run down the table: of two entries the first is 2号 and the second 1号, which the
    // expected titles, links and numbers below rely on.
    ListPage list = tableList({today, "2025-12-30"}, listPage);
    // These entries are added before surveyed turns the list into text. They keep their place
    // behind the table's own, and the expected list is in the same order.
    list.survey.entries.push_back({"2025-12-29", "外站的附件", "https://elsewhere.test/x.pdf", ""});
    list.survey.entries.push_back({"2025-12-28", "脚本链接", "javascript:void(0)", ""});
    list.survey.entries.push_back({"待定", "没有日期", site + "/y.shtml", ""});
    // Combines what has to be tidied: a time after the date, blanks and a line break in the title,
    // blanks around the number, and a plain http link to the site.
    list.survey.entries.push_back(
        {"2025-12-27 10:00:00", "  带\n换行的\t标题 ", "http://www.csrc.gov.cn/z.shtml", " 〔2025〕1号 "});
    const CheckOutcome outcome = classified(surveyed(list));
    const core::Text folder = site + "/shanghai/c103874";
    EXPECT_EQ(outcome.entries,
              (std::vector<ListEntry>{
                  {today, "行政处罚决定书（2号）", folder + "/t2026-01-05_2.shtml", "〔2026〕2号"},
                  {"2025-12-30", "行政处罚决定书（1号）", folder + "/t2025-12-30_1.shtml", "〔2026〕1号"},
                  {"2025-12-29", "外站的附件", "https://elsewhere.test/x.pdf", ""},
                  {"2025-12-28", "脚本链接", std::nullopt, ""},
                  {"", "没有日期", site + "/y.shtml", ""},
                  {"2025-12-27", "带 换行的 标题", "https://www.csrc.gov.cn/z.shtml", "〔2025〕1号"},
              }))
        << "a link elsewhere is kept as it is, a script's link is none, an unread date is empty; "
           "a plain link to the site's page is kept as the HTTPS address the site serves";

    // The spans hold 2025-12-30 and the table today's date. One entry comes out, so the two
    // layouts are not merged.
    const CheckOutcome fromTable = classified(showing(bothLayouts({"2025-12-30"}, {today}, listPage), "2025-12-30"));
    ASSERT_EQ(fromTable.entries.size(), 1U);
    EXPECT_EQ(fromTable.entries[0].number, "〔2026〕1号") << "the table's entries are the list's, with their 文号";
}

// The channel is the value of a whole key in the query, whether first or after another, and it
// ends at the next & or at #. A longer key such as xchannelid does not match, nor does the same
// text after #, which is no longer the query.
TEST(CheckOutcomeChannel, IsReadFromTheQueryOfTheAddress) {
    EXPECT_EQ(channelOf(listPage), channel);
    EXPECT_EQ(channelOf(site + "/x.shtml?a=1&channelid=abc&b=2#top"), "abc");
    EXPECT_EQ(channelOf(site + "/x.shtml?xchannelid=abc"), "");
    EXPECT_EQ(channelOf(site + "/csrc/c101971/zfxxgk_zdgk.shtml"), "");
    EXPECT_EQ(channelOf(site + "/x.shtml#channelid=abc"), "");
    // The head office's address names no channel, so its page's own is not held against it.
    ListPage list = tableList({today}, listPage);
    // Would count as another region's list if the requested address named a channel to compare it
    // with.
    list.survey.channel = "anything";
    EXPECT_EQ(classifyCheck(surveyed(list), context(30, site + "/csrc/c101971/zfxxgk_zdgk.shtml")).result,
              CheckResult::today);
}

}  // namespace
}  // namespace csrc::check
