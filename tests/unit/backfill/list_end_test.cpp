// SPDX-License-Identifier: MIT
// Where the reading of a region's list stops.
#include <gtest/gtest.h>

#include "backfill/list_end.hpp"

namespace csrc::backfill {
namespace {

// Rows differ in their dates alone, since the number of rows, their dates and the total are what
// these cases vary.
ListPage pageOf(std::int64_t total, std::vector<std::string_view> dates) {
    ListPage page{total, {}};
    for (const std::string_view date : dates) {
        page.rows.push_back(ServiceRow{{core::Text{date}, "标题", std::nullopt, ""}, std::nullopt});
    }
    return page;
}

// Twenty rows are a full page; one fewer would already end the list as a short page.
std::vector<std::string_view> full(std::string_view date) { return std::vector<std::string_view>(20, date); }

TEST(ListEnd, APageEndsTheListWhenEmptyShortAtTheTotalOrWhollyBeforeSince) {
    // One row on the wrong side is enough to change the case: here 19 rows are on or after the day
    // and the last is before it.
    std::vector<std::string_view> mixed = full("2024-01-01");
    mixed.back() = "2023-12-31";
    std::vector<std::string_view> undated = full("2023-01-01");
    // As text an empty date sorts before any real one, yet it must not count as before the day.
    undated.back() = "";
    // Two full pages reach a total of 40, as 2 * 20 = 40. In the last case both rules fit, and the
    // day wins over the short page.
    const std::vector<std::tuple<const char*, ListPage, std::int64_t, std::string_view, ListEnd>> cases{
        {"a full page of a longer list", pageOf(45, full("2024-01-01")), 1, "", ListEnd::notYet},
        {"no row", pageOf(45, {}), 3, "", ListEnd::empty},
        {"fewer rows than a page", pageOf(45, {"2024-01-01", "2024-01-01"}), 3, "", ListEnd::shortPage},
        {"the page that reaches the total", pageOf(40, full("2024-01-01")), 2, "", ListEnd::total},
        {"every row before the day", pageOf(45, full("2023-12-31")), 1, "2024-01-01", ListEnd::since},
        {"some rows on or after the day", pageOf(45, mixed), 1, "2024-01-01", ListEnd::notYet},
        {"a row without a date", pageOf(45, undated), 1, "2024-01-01", ListEnd::notYet},
        {"a short page before the day", pageOf(45, {"2023-01-01"}), 3, "2024-01-01", ListEnd::since},
    };
    for (const auto& [name, page, number, since, end] : cases) {
        EXPECT_EQ(listEndAt(page, number, since), end) << name;
    }
}

// The division rounds up, so 21 entries need a second page and 45 a third. An empty list still has
// page 1.
TEST(ListEnd, TheLastPageCountsWholePagesOfTwenty) {
    EXPECT_EQ(lastPageOf(0), 1);
    EXPECT_EQ(lastPageOf(20), 1);
    EXPECT_EQ(lastPageOf(21), 2);
    EXPECT_EQ(lastPageOf(45), 3);
}

}  // namespace
}  // namespace csrc::backfill
