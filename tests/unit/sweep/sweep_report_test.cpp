// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "sweep/display_width.hpp"
#include "sweep/json_fields.hpp"
#include "sweep/sweep_report.hpp"

namespace csrc::sweep {
namespace {

using check::CheckOutcome;
using check::CheckResult;

// Pins down the texts made from a sweep's results: the table, the summary line with the exit
// status, the JSON line, the desktop notification, the log line and the progress line. The helpers
// build a CheckOutcome for one kind of result, checked wraps it in a RegionCheck, and a test
// changes single fields, such as attempts, before it compares the text. No sweep runs here, so
// dates, seconds and addresses are fixed values. The index counts from 0 and goes into the address
// as it is, while table and JSON show it plus one: index 9 gives /r9 and number 10.
RegionCheck checked(std::size_t index, core::Text region, CheckOutcome outcome, double seconds = 1.25) {
    return RegionCheck{index, std::move(region), "http://127.0.0.1:47831/r" + std::to_string(index), std::move(outcome),
                       seconds};
}

// Has no reader and no entries, so its JSON says today is true and yet has dateFrom null and
// todayCount 0.
CheckOutcome onToday() { return {CheckResult::today, "2026-12-18", "", ""}; }

// Today, with the list's entries: `today` of them dated today, then one older.
CheckOutcome withEntries(std::vector<core::Text> titles, std::size_t today, check::DateReader reader) {
    // The result is today whatever count is passed in, so a caller that passes 0 gets entries that
    // disagree with it.
    CheckOutcome outcome{CheckResult::today, "2026-12-18", "", "", reader};
    for (std::size_t n = 0; n < titles.size(); ++n) {
        // Even positions get a number and odd ones none, so one list covers both forms: position 0
        // has 〔2026〕0号, position 1 comes out as null in the JSON.
        outcome.entries.push_back(check::ListEntry{n < today ? "2026-12-18" : "2026-12-01", titles[n],
                                                   "https://www.csrc.gov.cn/t" + std::to_string(n) + ".shtml",
                                                   n % 2 == 0 ? "〔2026〕" + std::to_string(n) + "号" : ""});
    }
    return outcome;
}
CheckOutcome onOtherDay() { return {CheckResult::otherDay, "2023-11-20", "", ""}; }
// The English reason is a fixed text, so the log line test sets its own; the table, the JSON and
// the progress line show the Chinese one.
CheckOutcome unreadable(core::Text reason) {
    return {CheckResult::unreadable, "", std::move(reason), "English reason"};
}

TEST(ResultTable, AlignsColumnsByDisplayWidth) {
    const std::vector<RegionCheck> checks{
        checked(0, "证监会总站", onToday()),
        checked(8, "黑龙江", onOtherDay()),
        checked(9, "上海", unreadable("网页返回 HTTP 404")),
    };
    // A Chinese character takes two screen columns, so 证监会总站 is 10 wide and its column 12 with the
    // two spaces between columns; counted in bytes it would be 15. An unreadable region shows -
    // for date and count, and a row without a title ends right after its result, with no spaces
    // behind it.
    EXPECT_EQ(resultTable(checks),
              "序号  区域        最新日期    今日条数  结果                         今日第一条\n"
              "1     证监会总站  2026-12-18  0         今日有更新\n"
              "9     黑龙江      2023-11-20  0         无\n"
              "10    上海        -           -         未能读取：网页返回 HTTP 404\n"
              "3 个区域：今日有更新 1 个，无更新 1 个，未能读取 1 个\n");
}

TEST(ResultTable, SaysWhichRowsAreASecondAttempt) {
    std::vector<RegionCheck> checks{
        checked(1, "北京", onToday()),
        checked(2, "天津", unreadable("网页返回 HTTP 429")),
        checked(9, "上海", onOtherDay()),
    };
    // The mark is part of the result cell, so it widens that column for the whole table, and it
    // follows good and failed results alike. The last line still counts regions, not attempts.
    checks[0].attempts = 2;
    checks[1].attempts = 2;
    EXPECT_EQ(resultTable(checks),
              "序号  区域  最新日期    今日条数  结果                                        今日第一条\n"
              "2     北京  2026-12-18  0         今日有更新（第 2 次尝试）\n"
              "3     天津  -           -         未能读取：网页返回 HTTP 429（第 2 次尝试）\n"
              "10    上海  2023-11-20  0         无\n"
              "3 个区域：今日有更新 1 个，无更新 1 个，未能读取 1 个\n");
}

TEST(ResultTable, CountsTodaysEntriesAndShortensTheFirstTitleToThirtyColumns) {
    const std::vector<RegionCheck> checks{
        checked(0, "证监会总站",
                withEntries({"中国证监会行政处罚决定书（某某科技股份有限公司及相关责任人员）", "第二条", "旧的"}, 2,
                            check::DateReader::table)),
        checked(9, "上海", withEntries({"上海短标题"}, 1, check::DateReader::dateQuery)),
    };
    // The older third title is left out of the count, which is 2. The first title is cut after 14
    // wide characters, 28 columns, since a fifteenth would fill the thirty and leave no room for
    // the ellipsis.
    EXPECT_EQ(resultTable(checks),
              "序号  区域        最新日期    今日条数  结果        今日第一条\n"
              "1     证监会总站  2026-12-18  2         今日有更新  中国证监会行政处罚决定书（某…\n"
              "10    上海        2026-12-18  1         今日有更新  上海短标题\n"
              "2 个区域：今日有更新 2 个，无更新 0 个，未能读取 0 个\n");
}

TEST(ResultTable, StartsEveryColumnAtTheSameScreenColumn) {
    std::vector<RegionCheck> checks;
    // Numbers of one and two digits (1, 6, 10, 37) meet names of two, three and five characters,
    // so padding counted in bytes would move the dates apart.
    for (const auto& [index, name] :
         std::vector<std::pair<std::size_t, core::Text>>{{0, "证监会总站"}, {5, "内蒙古"}, {9, "上海"}, {36, "青岛"}}) {
        checks.push_back(checked(index, name, onOtherDay()));
    }
    const core::Text table = resultTable(checks);
    std::vector<std::size_t> dateColumns;
    std::size_t start = 0;
    // Each pass takes one line without its newline. The search ends after the last newline, so
    // text behind it would not be looked at.
    for (std::size_t end = table.find('\n'); end != core::Text::npos; start = end + 1, end = table.find('\n', start)) {
        const core::Text line = table.substr(start, end - start);
        // The first 20 in a row starts 2023-11-20, as none of these numbers and names holds one.
        // The closing line is passed over by its 个区域, so its counts can't be taken for a date.
        if (const std::size_t at = line.find("20"); at != core::Text::npos && line.find("个区域") == core::Text::npos) {
            // at is a byte position, which differs between 上海 and 证监会总站 even in an aligned table,
            // so the text before the date is measured in columns.
            dateColumns.push_back(displayWidth(line.substr(0, at)));
        }
    }
    // Ends the test on a wrong count, because dateColumns[0] below needs an element.
    ASSERT_EQ(dateColumns.size(), 4U);
    EXPECT_EQ(std::count(dateColumns.begin(), dateColumns.end(), dateColumns[0]), 4) << table;
}

struct SummaryCase {
    std::vector<CheckResult> results;
    std::string_view summary;
    // 0 when no region has news, 1 when one has, and 3 as soon as one could not be read, even if
    // another has news.
    int exitStatus;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; without it a failure would show the parameter as bytes.
void PrintTo(const SummaryCase& c, std::ostream* out) { *out << c.summary; }

class SummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryTest, CountsAndExitStatus) {
    std::vector<RegionCheck> checks;
    for (const CheckResult result : GetParam().results) {
        // size() is read before the push, so the checks get the indices 0, 1 and so on.
        checks.push_back(checked(checks.size(), "上海",
                                 result == CheckResult::today      ? onToday()
                                 : result == CheckResult::otherDay ? onOtherDay()
                                                                   : unreadable("网页没有响应")));
    }
    EXPECT_EQ(summaryLine(checks), GetParam().summary);
    EXPECT_EQ(exitStatus(checks), GetParam().exitStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Results, SummaryTest,
    ::testing::Values(
        SummaryCase{
            {CheckResult::otherDay, CheckResult::otherDay}, "2 个区域：今日有更新 0 个，无更新 2 个，未能读取 0 个", 0},
        SummaryCase{
            {CheckResult::otherDay, CheckResult::today}, "2 个区域：今日有更新 1 个，无更新 1 个，未能读取 0 个", 1},
        SummaryCase{
            {CheckResult::today, CheckResult::unreadable}, "2 个区域：今日有更新 1 个，无更新 0 个，未能读取 1 个", 3},
        SummaryCase{{CheckResult::unreadable}, "1 个区域：今日有更新 0 个，无更新 0 个，未能读取 1 个", 3},
        SummaryCase{{}, "0 个区域：今日有更新 0 个，无更新 0 个，未能读取 0 个", 0}));

TEST(JsonLine, WritesEveryFieldWithNullsAndEscapes) {
    RegionCheck today = checked(0, "证监会总站", onToday(), 2.5);
    today.checkedAt = "2026-12-18T09:30:05+08:00";
    EXPECT_EQ(jsonLine(today),
              R"({"index":1,"region":"证监会总站","address":"http://127.0.0.1:47831/r0","newestDate":"2026-12-18",)"
              R"("today":true,"error":null,"seconds":2.5,"dateFrom":null,"todayCount":0,"entries":[],)"
              R"("checkedAt":"2026-12-18T09:30:05+08:00","attempts":1})");
    // Seconds are rounded to three decimals: 0.0004 becomes 0.0, and 12.3456 below becomes 12.346.
    // Quotes, backslash, newline and tab get their short escapes, the control character a
    // four-digit one.
    RegionCheck second = checked(36, "青岛", unreadable("页面上的日期格式不对：\"a\\b\"\n\t\x01"), 0.0004);
    second.attempts = 2;
    EXPECT_EQ(jsonLine(second),
              R"({"index":37,"region":"青岛","address":"http://127.0.0.1:47831/r36","newestDate":null,)"
              R"("today":false,"error":"页面上的日期格式不对：\"a\\b\"\n\t\u0001","seconds":0.0,"dateFrom":null,)"
              R"("todayCount":0,"entries":[],"checkedAt":null,"attempts":2})");
    EXPECT_EQ(jsonLine(checked(9, "上海", onOtherDay(), 12.3456)),
              R"({"index":10,"region":"上海","address":"http://127.0.0.1:47831/r9","newestDate":"2023-11-20",)"
              R"("today":false,"error":null,"seconds":12.346,"dateFrom":null,"todayCount":0,"entries":[],)"
              R"("checkedAt":null,"attempts":1})");
}

TEST(JsonLine, ListsTheEntriesWithTheReaderAndTodaysCount) {
    // All three entries are listed, but todayCount is 2, as the third is dated 2026-12-01.
    EXPECT_EQ(jsonLine(checked(0, "证监会总站", withEntries({"甲", "乙\"", "丙"}, 2, check::DateReader::table), 1)),
              R"({"index":1,"region":"证监会总站","address":"http://127.0.0.1:47831/r0","newestDate":"2026-12-18",)"
              R"("today":true,"error":null,"seconds":1.0,"dateFrom":"table","todayCount":2,"entries":[)"
              R"({"date":"2026-12-18","title":"甲","url":"https://www.csrc.gov.cn/t0.shtml","number":"〔2026〕0号"},)"
              R"({"date":"2026-12-18","title":"乙\"","url":"https://www.csrc.gov.cn/t1.shtml","number":null},)"
              R"({"date":"2026-12-01","title":"丙","url":"https://www.csrc.gov.cn/t2.shtml","number":"〔2026〕2号"}],)"
              R"("checkedAt":null,"attempts":1})");
    // The name written is not the enumerator's: dateQuery comes out as span.
    EXPECT_NE(
        jsonLine(checked(9, "上海", withEntries({"甲"}, 1, check::DateReader::dateQuery))).find(R"("dateFrom":"span")"),
        core::Text::npos);
}

// The help and the manual pages describe the fields from their table.
TEST(JsonLine, HasTheFieldsOfTheTableInItsOrder) {
    const auto keys = [](const RegionCheck& check) {
        // ordered_json keeps the keys in the order of the text; plain nlohmann::json would sort
        // them by name and hide a wrong order.
        const nlohmann::ordered_json line = nlohmann::ordered_json::parse(jsonLine(check));
        std::vector<std::string> names;
        for (const auto& [name, value] : line.items()) {
            names.push_back(name);
        }
        return names;
    };
    std::vector<std::string> always;
    std::vector<std::string> withNew;
    for (const JsonField& field : jsonFields) {
        withNew.emplace_back(field.name);
        // always is the same sequence as withNew with the newOnly fields taken out, so one table
        // gives both expectations.
        if (!field.newOnly) {
            always.emplace_back(field.name);
        }
    }
    RegionCheck check = checked(0, "证监会总站", withEntries({"甲"}, 1, check::DateReader::table));
    EXPECT_EQ(keys(check), always);
    // Nothing else changes between the two comparisons, so newEntries alone brings in the newOnly
    // fields.
    check.newEntries = check.outcome.entries;
    EXPECT_EQ(keys(check), withNew);
}

TEST(JsonLine, ReplacesBytesThatAreNotUtf8) {
    // The byte 0xff can't occur in UTF-8 and comes out as U+FFFD. By default nlohmann's dump
    // throws on such a byte, which would lose the whole line.
    const core::Text line = jsonLine(checked(1, "北京", unreadable("页面上的日期格式不对：\xff")));
    EXPECT_NE(line.find("页面上的日期格式不对：\xEF\xBF\xBD"), core::Text::npos) << line;
}

struct NotificationCase {
    const char* what;
    std::vector<RegionCheck> checks;
    // No value means that no notification is to be shown.
    std::optional<Notification> expected;
};

void PrintTo(const NotificationCase& c, std::ostream* out) { *out << c.what; }

class NotificationTest : public ::testing::TestWithParam<NotificationCase> {};

TEST_P(NotificationTest, TellsTheDesktopWhatMatters) {
    const std::optional<Notification> notice = notificationFor(GetParam().checks);
    // Ends the test on a mismatch, so below, either both hold a value or neither does, and
    // expected can be dereferenced.
    ASSERT_EQ(notice.has_value(), GetParam().expected.has_value());
    if (notice) {
        EXPECT_EQ(notice->summary, GetParam().expected->summary);
        EXPECT_EQ(notice->body, GetParam().expected->body);
    }
}

// The body names the regions with news, then at most three titles, each after its region. With
// more, a last line gives the total of today's titles, not the rest: two regions with two each
// show 甲, 乙 and 丙 and end with 等 4 条. Unread regions add a line with their number, and bring a
// notification with another summary when no region has news.
INSTANTIATE_TEST_SUITE_P(
    Results, NotificationTest,
    ::testing::Values(
        NotificationCase{
            "nothing today", {checked(1, "北京", onOtherDay()), checked(9, "上海", onOtherDay())}, std::nullopt},
        NotificationCase{"nothing at all", {}, std::nullopt},
        NotificationCase{"one today",
                         {checked(1, "北京", onOtherDay()), checked(9, "上海", onToday())},
                         Notification{"证监会今日有处罚更新", "上海"}},
        NotificationCase{"two today, one unread",
                         {checked(0, "证监会总站", onToday()), checked(5, "内蒙古", unreadable("网页没有响应")),
                          checked(9, "上海", onToday())},
                         Notification{"证监会今日有处罚更新", "证监会总站、上海\n1 个区域未能读取最新日期"}},
        NotificationCase{"titles of today, three named",
                         {checked(0, "证监会总站", withEntries({"甲", "乙", "旧"}, 2, check::DateReader::table)),
                          checked(9, "上海", withEntries({"丙", "丁"}, 2, check::DateReader::dateQuery))},
                         Notification{"证监会今日有处罚更新",
                                      "证监会总站、上海\n证监会总站：甲\n证监会总站：乙\n上海：丙\n等 4 条"}},
        NotificationCase{
            "three titles, all named",
            {checked(0, "证监会总站", withEntries({"甲", "乙", "丙", "旧"}, 3, check::DateReader::table)),
             checked(5, "内蒙古", unreadable("网页没有响应"))},
            Notification{"证监会今日有处罚更新",
                         "证监会总站\n证监会总站：甲\n证监会总站：乙\n证监会总站：丙\n1 个区域未能读取最新日期"}},
        NotificationCase{
            "none today, two unread",
            {checked(1, "北京", unreadable("网页没有响应")), checked(9, "上海", unreadable("网页返回 HTTP 404"))},
            Notification{"证监会处罚更新：有区域未能读取", "2 个区域未能读取最新日期"}}));

TEST(LogLine, NamesTheAttemptTheRetryToComeAndThePagesDialogs) {
    RegionCheck first = checked(2, "天津", unreadable("网页返回 HTTP 429"));
    first.outcome.reasonEnglish = "the page answered HTTP 429";
    first.triedAgain = true;
    // The newline in the dialog's message comes out as a space, so the check stays one line in the
    // log.
    first.load.noteDialog({core::PageDialog::Kind::alert, "维护\n通知"});
    EXPECT_EQ(logLine(first),
              "check of 天津 at http://127.0.0.1:47831/r2: no date read: the page answered HTTP 429; the page's "
              "dialogs, answered with no one asked: alert \"维护 通知\" dismissed; the site may be holding back "
              "requests: checked once more at the end");
    RegionCheck second = checked(2, "天津", onOtherDay());
    // The attempt number is written for a second attempt; the first line above has none.
    second.attempts = 2;
    EXPECT_EQ(logLine(second),
              "check of 天津 at http://127.0.0.1:47831/r2: newest date 2023-11-20, not today (attempt 2)");
}

TEST(ProgressLine, NamesTheCountAndTheCheckJustEnded) {
    EXPECT_EQ(progressLine(12, 37, checked(9, "上海", onToday())), "[12/37] 上海 今日有更新");
    EXPECT_EQ(progressLine(1, 2, checked(1, "北京", unreadable("网页没有响应"))), "[1/2] 北京 未能读取：网页没有响应");
}

}  // namespace
}  // namespace csrc::sweep
