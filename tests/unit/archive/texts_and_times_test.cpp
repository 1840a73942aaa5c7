// SPDX-License-Identifier: MIT
// The texts the archive is given: moments and dates, and how a search text
// is counted and quoted.
#include <gtest/gtest.h>

#include "archive/query_text.hpp"
#include "archive/timestamps.hpp"

namespace csrc::testing {
namespace {

// The middle cases are one instant spelt four ways: 09:30:02 at +08:00, 01:30:02 in UTC and
// 20:30:02 the evening before at -05:00 all come to 1797557402, with the fraction of a second
// dropped.
TEST(ArchiveTimes, AMomentIsReadWithItsOffsetAndAnythingElseIsRefused) {
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"1970-01-01T00:00:00Z", 0},
        {"2026-12-18T09:30:02+08:00", 1'797'557'402},
        {"2026-12-18T01:30:02Z", 1'797'557'402},
        {"2026-12-17T20:30:02-05:00", 1'797'557'402},
        {"2026-12-18T09:30:02.123456+08:00", 1'797'557'402},
        {"2024-02-29T00:00:00+00:00", 1'709'164'800},
        {"2026-02-29T00:00:00+08:00", std::nullopt},
        {"2026-12-18T24:00:00+08:00", std::nullopt},
        {"2026-12-18T09:30:02", std::nullopt},
        {"2026-12-18T09:30:02+0800", std::nullopt},
        {"2026-12-18T09:30:02.+08:00", std::nullopt},
        {"2026-12-18 09:30:02+08:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [moment, seconds] : cases) {
        EXPECT_EQ(archive::utcSecondsOf(moment), seconds) << moment;
    }
}

TEST(ArchiveTimes, ADateIsADayOfTheCalendar) {
    for (const char* date : {"2026-12-18", "2024-02-29", "2000-01-01"}) {
        EXPECT_TRUE(archive::isCalendarDate(date)) << date;
    }
    for (const char* date : {"2026-02-29", "2026-12-32", "2026-1-18", "2026/12/18", "2026-12-18T", "", "abcd-ef-gh"}) {
        EXPECT_FALSE(archive::isCalendarDate(date)) << date;
    }
    EXPECT_EQ(archive::utcStamp(std::chrono::sys_seconds{std::chrono::seconds{1'797'557'402}}), "20261218T013002Z");
}

TEST(ArchiveSearchText, ItsLengthIsInCharactersAndItsQuotingKeepsItPlainText) {
    // A Chinese character takes three bytes in UTF-8 yet counts as one. Bytes that form no
    // character count one apiece, so the cut-off pair \xE4\xB8 gives 2.
    const std::vector<std::pair<std::string, std::size_t>> lengths{
        {"ab", 2}, {"上海", 2}, {"上海局", 3}, {"a上", 2}, {"\xE4\xB8", 2}, {"\xFF上", 2}, {"", 0},
    };
    for (const auto& [text, count] : lengths) {
        EXPECT_EQ(archive::characterCount(text), count) << text;
    }
    // The ideographic space U+3000 is trimmed at the ends like a tab or a line feed, while the
    // space between the words stays.
    EXPECT_EQ(archive::trimmedSearchText(" \t\u3000上 海\u3000\n"), "上 海");
    // Within a quoted FTS phrase a doubled quote stands for one literal quote, so NEAR and * are
    // matched as text and not run as operators.
    EXPECT_EQ(archive::ftsPhrase("say \"NEAR\" *"), "\"say \"\"NEAR\"\" *\"");
    // The outer % signs are the wildcards; a backslash escapes those in the text and itself.
    EXPECT_EQ(archive::likeContaining("5%_\\"), "%5\\%\\_\\\\%");
}

}  // namespace
}  // namespace csrc::testing
