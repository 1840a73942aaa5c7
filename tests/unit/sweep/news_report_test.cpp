// SPDX-License-Identifier: MIT
#include "sweep/news_report.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace csrc::sweep {
namespace {

using check::CheckResult;
using check::ListEntry;

// Turns region checks that already carry their new entries into what a run tells of them, and pins
// the exact wording of the notification and the list as well as the exit status. The helpers fill
// newEntries directly and leave the entries of the outcome empty, so no store takes part and the
// result depends on the checks alone. The order of the checks is the order in which the regions
// are told. Regions that could not be read are not named but counted in one line at the end.
RegionCheck withNews(std::size_t index, std::string_view region, std::vector<ListEntry> news) {
    RegionCheck check{
        index, core::Text{region}, "https://www.csrc.gov.cn/r", {CheckResult::otherDay, "2026-12-16", "", ""}};
    check.newEntries = std::move(news);
    return check;
}

// The new entries are set but empty, so only the unreadable result tells this region from one that
// was read and brought nothing new.
RegionCheck unread(std::size_t index, std::string_view region) {
    RegionCheck check{
        index, core::Text{region}, "https://www.csrc.gov.cn/r", {CheckResult::unreadable, "", "网页没有响应", ""}};
    check.newEntries = std::vector<ListEntry>{};
    return check;
}

ListEntry entry(std::string_view title, std::string_view url, std::string_view date = "2026-12-18") {
    return ListEntry{core::Text{date}, core::Text{title}, core::Text{url}, ""};
}

struct NewsNoticeCase {
    const char* what;
    std::vector<RegionCheck> checks;
    // Empty where the run must send no notification at all.
    std::optional<NewsNotification> expected;
};

// GoogleTest finds this function through the namespace of its argument and names the case with it
// in its messages, instead of dumping the bytes of the struct.
void PrintTo(const NewsNoticeCase& c, std::ostream* out) { *out << c.what; }

class NewsNoticeTest : public ::testing::TestWithParam<NewsNoticeCase> {};

TEST_P(NewsNoticeTest, NamesEachNewEntryInEveryBodyForm) {
    const std::optional<NewsNotification> notice = newsNotification(GetParam().checks);
    // Both must be present or both absent; otherwise the lines below would read through an empty
    // optional.
    ASSERT_EQ(notice.has_value(), GetParam().expected.has_value());
    if (notice) {
        EXPECT_EQ(notice->summary, GetParam().expected->summary);
        EXPECT_EQ(notice->body.plain, GetParam().expected->body.plain);
        EXPECT_EQ(notice->body.markup, GetParam().expected->body.markup);
        EXPECT_EQ(notice->body.linked, GetParam().expected->body.linked);
    }
}

// Counts down so that the entries stand newest first, as on a page. The notification then names
// 决定7 to 决定3 and closes with the total, 7, not with the 2 left out.
std::vector<ListEntry> seven() {
    std::vector<ListEntry> entries;
    for (int n = 7; n >= 1; --n) {
        entries.push_back(entry("决定" + std::to_string(n), "https://x/" + std::to_string(n)));
    }
    return entries;
}

// The plain body keeps & and < as they are, while the markup and linked bodies escape them, the
// address inside href included: a=1&b=2 becomes a=1&amp;b=2. An address with another scheme, such
// as javascript:, leaves its title as mere text even in the linked body. With nothing new, an
// unread region still brings a notification, under a summary of its own.
INSTANTIATE_TEST_SUITE_P(
    Runs, NewsNoticeTest,
    ::testing::Values(
        NewsNoticeCase{"nothing new", {withNews(1, "北京", {}), withNews(9, "上海", {})}, std::nullopt},
        NewsNoticeCase{
            "nothing new, a region unread",
            {withNews(1, "北京", {}), unread(9, "上海")},
            NewsNotification{"证监会处罚更新：有区域未能读取",
                             {"1 个区域未能读取最新日期", "1 个区域未能读取最新日期", "1 个区域未能读取最新日期"}}},
        NewsNoticeCase{
            "two new in two regions, one unread",
            {withNews(0, "证监会总站", {entry("关于A&B公司的决定", "https://x/h?a=1&b=2")}), unread(5, "内蒙古"),
             withNews(9, "上海", {entry("沪<2026>1号", "https://x/s1", "2025-06-30")})},
            NewsNotification{"证监会有 2 条新的处罚信息",
                             {"证监会总站：关于A&B公司的决定\n上海：沪<2026>1号\n1 个区域未能读取最新日期",
                              "证监会总站：关于A&amp;B公司的决定\n上海：沪&lt;2026&gt;1号\n1 个区域未能读取最新日期",
                              "证监会总站：<a href=\"https://x/h?a=1&amp;b=2\">关于A&amp;B公司的决定</a>\n"
                              "上海：<a href=\"https://x/s1\">沪&lt;2026&gt;1号</a>\n1 个区域未能读取最新日期"}}},
        NewsNoticeCase{"seven new: five named, then how many in all",
                       {withNews(9, "上海", seven())},
                       NewsNotification{"证监会有 7 条新的处罚信息",
                                        {"上海：决定7\n上海：决定6\n上海：决定5\n上海：决定4\n上海：决定3\n等 7 条",
                                         "上海：决定7\n上海：决定6\n上海：决定5\n上海：决定4\n上海：决定3\n等 7 条",
                                         "上海：<a href=\"https://x/7\">决定7</a>\n上海：<a "
                                         "href=\"https://x/6\">决定6</a>\n上海：<a href=\"https://x/5\">决定5</a>\n"
                                         "上海：<a href=\"https://x/4\">决定4</a>\n上海：<a "
                                         "href=\"https://x/3\">决定3</a>\n等 7 条"}}},
        NewsNoticeCase{"a link that is no web address is not made a link",
                       {withNews(9, "上海", {entry("决定", "javascript:alert(1)")})},
                       NewsNotification{"证监会有 1 条新的处罚信息", {"上海：决定", "上海：决定", "上海：决定"}}}));

TEST(NewsList, ListsEachNewEntryAfterTheTable) {
    const std::vector<RegionCheck> checks{withNews(0, "证监会总站", {entry("决定1", "https://x/1")}),
                                          unread(5, "内蒙古"),
                                          withNews(9, "上海", {entry("决定2", "https://x/2", "2025-06-30")})};
    // Unlike the notification, the list gives the date and the link of an entry. The unread region
    // stands between the two others in the input but is counted after them.
    EXPECT_EQ(newsList(checks),
              "新条目：\n"
              "证监会总站  2026-12-18  决定1  https://x/1\n"
              "上海  2025-06-30  决定2  https://x/2\n"
              "1 个地区未能读取，未能判断是否有新条目\n");
    EXPECT_EQ(newsList(std::vector{withNews(9, "上海", {})}), "没有新条目\n");
}

TEST(NewsList, NeverSaysNothingIsNewWhenItCouldNotTell) {
    EXPECT_EQ(newsList(std::vector{unread(5, "内蒙古"), unread(9, "上海")}),
              "2 个地区未能读取，未能判断是否有新条目\n");
    // The region was read and has no new entries, yet without the record that emptiness proves
    // nothing, so the usual line for no news must not appear.
    EXPECT_EQ(newsList(std::vector{withNews(9, "上海", {})}, NewsKnown{.recordUnread = true}),
              "未能读取记录，本次无法判断新条目\n");
    // The exact wording is left open: the text must mention the record and must not say that
    // nothing is new.
    const core::Text unwritten = newsList(std::vector{withNews(9, "上海", {})}, NewsKnown{.recordUnwritten = true});
    EXPECT_EQ(unwritten.find("没有新条目"), core::Text::npos) << unwritten;
    EXPECT_NE(unwritten.find("记录"), core::Text::npos) << unwritten;
}

TEST(NewsExitStatus, IsOneForAnythingNewAndThreeForAnyRegionUnread) {
    EXPECT_EQ(newsExitStatus(std::vector{withNews(9, "上海", {})}), 0);
    // The entry is from 2020 and still gives 1: the status goes by what is new to the record, not
    // by its date.
    EXPECT_EQ(newsExitStatus(std::vector{withNews(9, "上海", {entry("决定", "https://x/1", "2020-01-01")})}), 1);
    // An unread region outranks news: with one new entry and one region unread, the status is 3,
    // not 1.
    EXPECT_EQ(newsExitStatus(std::vector{withNews(9, "上海", {entry("决定", "https://x/1")}), unread(1, "北京")}), 3);
    // A region dated today that brings nothing new reports nothing.
    RegionCheck today = withNews(9, "上海", {});
    today.outcome.result = CheckResult::today;
    EXPECT_EQ(newsExitStatus(std::vector{today}), 0);
}

}  // namespace
}  // namespace csrc::sweep
