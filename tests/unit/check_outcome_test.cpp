/*
 * Checks how the evidence gathered from a page becomes an outcome, and how that outcome is worded
 * for the user and for the log. Small builders start from default evidence and change one aspect
 * each, and they nest to make pages with several problems at once. A table of such pages goes
 * through classifyCheck, with rows that pin which problem is reported first. The last tests feed
 * its outcomes to noticeText and checkLogLine and compare the whole text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "monitor/check_outcome.hpp"

namespace csrc::monitor {
namespace {

using browser::PageLoadReport;
using Failure = PageLoadReport::Failure;

// The date is passed to classifyCheck as an argument, so the results do not depend on the day the
// tests run.
const Text today = "2026-01-05";
const Text site = "https://www.csrc.gov.cn";

// For an unreadable result newestDate is empty and reason holds the Chinese text. For the other
// two results it is the other way round.
struct OutcomeCase {
    const char* name;
    PageEvidence evidence;
    CheckResult result;
    Text newestDate;
    Text reason;
};

void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }

// Set member by member: GCC 12 misreads designated initialisers that skip
// a member with a string in it.
PageEvidence answering(Text text) {
    // Everything but the text keeps its default. The Today and AnotherDay rows therefore also show
    // that default evidence counts as on the site, answered and finished.
    PageEvidence evidence;
    evidence.queryText = std::move(text);
    return evidence;
}

// The text defaults to today's date, so a row about a bad load shows that the load problem wins
// over a date that could be read.
PageEvidence loaded(PageLoadReport report, Text text = today) {
    PageEvidence evidence = answering(std::move(text));
    evidence.load = std::move(report);
    return evidence;
}

// Evidence is taken by value and handed back, so these modifiers can be nested, as in
// offSite(unanswered(answering(""))), without touching the caller's copy.
PageEvidence offSite(PageEvidence evidence) {
    evidence.onSite = false;
    return evidence;
}

PageEvidence unanswered(PageEvidence evidence) {
    evidence.queryAnswered = false;
    return evidence;
}

// The bound is evidence too, because the reason quotes it: 5 here gives "5 秒" in the text.
PageEvidence unfinished(PageEvidence evidence, int boundSeconds = 30) {
    evidence.loadFinished = false;
    evidence.loadBoundSeconds = boundSeconds;
    return evidence;
}

PageLoadReport status(int httpStatus) {
    PageLoadReport report;
    report.httpStatus = httpStatus;
    return report;
}

PageLoadReport failed(PageLoadReport::Failure failure, Text message = {}) {
    PageLoadReport report;
    report.failure = failure;
    report.failureMessage = std::move(message);
    return report;
}

// Characters, not bytes: most of these take three bytes each.
// Characters, not bytes: each Chinese character here takes three bytes.
const Text fortyFive = "2026年1月5日发布的行政处罚决定书，共45个字符，超过四十个字符的部分不显示出来的呀呀";
// Exactly forty characters, the longest text quoted whole. The 45 characters above are cut to the
// first 39 and an ellipsis, which makes forty again.
const Text fortyChinese = "2026年1月5日发布的行政处罚决定书，共45个字符，超过四十个字符的部分不显示";

class Classification : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(Classification, GivesTheFirstReasonThatApplies) {
    const CheckOutcome outcome = classifyCheck(GetParam().evidence, today, site);
    EXPECT_EQ(outcome.result, GetParam().result);
    EXPECT_EQ(outcome.newestDate, GetParam().newestDate);
    EXPECT_EQ(outcome.reason, GetParam().reason);
    // The English reason must be present exactly when the result is unreadable, so this one line
    // checks both directions.
    EXPECT_EQ(outcome.reasonEnglish.empty(), GetParam().result != CheckResult::unreadable);
}

// Rows with two problems fix the order of the checks: a refused certificate comes before the HTTP
// status, the status before the site, and the site before a missing answer. Statuses count as
// errors from 400 up, so 399 still gives today. An unfinished load is accepted only with a
// response and a readable date; UnfinishedBeforeAnyResponse has the date but no status and stays
// unreadable. Script error texts count as no date, while "Errors: none" is quoted as a wrong
// format. A line break in quoted text becomes a blank.
std::vector<OutcomeCase> outcomeCases() {
    return {
        OutcomeCase{"Today", answering(today), CheckResult::today, today, ""},
        OutcomeCase{"AnotherDay", answering("2025-12-31"), CheckResult::otherDay, "2025-12-31", ""},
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
                        // Both a certificate failure and a 404 are set, so the row shows which one
                        // is reported. The lambda is called on the spot because no builder sets
                        // the two together.
                        PageLoadReport report = failed(Failure::certificate);
                        report.httpStatus = 404;
                        return report;
                    }()),
                    CheckResult::unreadable, "", "网站证书无效"},
        OutcomeCase{"NotFoundPageShowingToday", loaded(status(404)), CheckResult::unreadable, "", "网页返回 HTTP 404"},
        OutcomeCase{"ServerError", loaded(status(503)), CheckResult::unreadable, "", "网页返回 HTTP 503"},
        OutcomeCase{"StatusBelow400", loaded(status(399)), CheckResult::today, today, ""},
        OutcomeCase{"HttpStatusBeforeSite", offSite(loaded(status(500))), CheckResult::unreadable, "",
                    "网页返回 HTTP 500"},
        OutcomeCase{"OffSite", offSite(answering(today)), CheckResult::unreadable, "",
                    "显示的网页不在 https://www.csrc.gov.cn 上"},
        OutcomeCase{"OffSiteBeforeUnanswered", offSite(unanswered(answering(""))), CheckResult::unreadable, "",
                    "显示的网页不在 https://www.csrc.gov.cn 上"},
        OutcomeCase{"Unanswered", unanswered(answering(today)), CheckResult::unreadable, "", "网页没有响应"},
        OutcomeCase{"UnfinishedButDated", unfinished(loaded(status(200))), CheckResult::today, today, ""},
        OutcomeCase{"UnfinishedBeforeAnyResponse", unfinished(answering(today)), CheckResult::unreadable, "",
                    "网页在 30 秒内没有加载完成"},
        OutcomeCase{"UnfinishedWithoutDate", unfinished(loaded(status(200), "undefined")), CheckResult::unreadable, "",
                    "网页在 30 秒内没有加载完成"},
        OutcomeCase{"UnfinishedWithOtherText", unfinished(loaded(status(200), "加载中"), 5), CheckResult::unreadable,
                    "", "网页在 5 秒内没有加载完成"}};
}

INSTANTIATE_TEST_SUITE_P(Evidence, Classification, ::testing::ValuesIn(outcomeCases()),
                         [](const auto& info) { return std::string{info.param.name}; });

// Only the form is tested, not the calendar: "0000-00-00" passes. The refused texts include a
// missing digit, other separators such as en dashes, and extra characters at either end.
TEST(CheckOutcomeDateForm, IsFourTwoTwoAsciiDigits) {
    EXPECT_TRUE(hasDateForm("0000-00-00"));
    for (const char* text :
         {"2026-01-5", "2026/01/05", "20260105", "2026-01-05T", "-2026-01-05", "2026-0a-05", "2026–01–05", ""}) {
        EXPECT_FALSE(hasDateForm(text)) << text;
    }
}

// The second line about raising the wait belongs to the reason that no date was found. A 404 gets
// the notice without it, since waiting longer would not change the status.
TEST(CheckOutcomeNotice, NamesTheRegionAndTheReasonAndHintsAtTheSettleDelayWhenNoDateWasFound) {
    const CheckOutcome noDate = classifyCheck(answering("undefined"), today, site);
    EXPECT_EQ(noticeText("上海", noDate),
              "上海：未能读取最新日期（页面上没有找到日期）。\n网速慢或列表出现得晚时，请把等待秒数调大。");
    const CheckOutcome notFound = classifyCheck(loaded(status(404)), today, site);
    EXPECT_EQ(noticeText("北京", notFound), "北京：未能读取最新日期（网页返回 HTTP 404）。");
}

TEST(CheckOutcomeLog, IsOneEnglishLineWithRegionAddressAndOutcome) {
    const Text address = site + "/shanghai/list.shtml";
    EXPECT_EQ(checkLogLine("上海", address, classifyCheck(answering(today), today, site)),
              "check of 上海 at " + address + ": newest date 2026-01-05, today");
    EXPECT_EQ(checkLogLine("上海", address, classifyCheck(answering("2025-12-31"), today, site)),
              "check of 上海 at " + address + ": newest date 2025-12-31, not today");
    // The message holds a line break on purpose. The log line must show a blank in its place, or
    // one check would spread over two lines.
    const PageEvidence refused = loaded(failed(Failure::connection, "Could not connect:\nrefused"));
    EXPECT_EQ(
        checkLogLine("上海", address, classifyCheck(refused, today, site)),
        "check of 上海 at " + address + ": no date read: the page could not be opened: Could not connect: refused");
}

}  // namespace
}  // namespace csrc::monitor
