// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "check/date_texts.hpp"

namespace csrc::check {
namespace {

// Checks that a calendar date becomes zero-padded month, day and full-date texts, and that a date
// text gets its caption frame. The parameterised test sends its dates through makeDateTexts, while
// the caption test hands dateCaption a finished text, so neither result depends on the other.
struct DateCase {
    core::LocalDate date;
    const char* month;
    const char* day;
    const char* today;
};

void PrintTo(const DateCase& c, std::ostream* out) { *out << c.today; }

class DateTextsTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTextsTest, PadsMonthAndDayToTwoDigits) {
    const DateCase& c = GetParam();
    const DateTexts texts = makeDateTexts(c.date);
    EXPECT_EQ(texts.month, c.month);
    EXPECT_EQ(texts.day, c.day);
    EXPECT_EQ(texts.today, c.today);
}

INSTANTIATE_TEST_SUITE_P(Dates, DateTextsTest,
                         ::testing::Values(DateCase{{2024, 3, 7}, "03", "07", "2024-03-07"},
                                           DateCase{{2024, 10, 1}, "10", "01", "2024-10-01"},
                                           DateCase{{2024, 12, 25}, "12", "25", "2024-12-25"},
                                           DateCase{{2041, 1, 31}, "01", "31", "2041-01-31"}));

TEST(DateCaption, FramesTheDateWith31And19Signs) {
    const core::Text caption = dateCaption("2024-03-07");
    EXPECT_EQ(caption, core::Text(31, '>') + "今天日期\xEF\xBC\x9A" + "2024-03-07" + core::Text(19, '<'));
    // The counts run byte by byte over UTF-8 text. Both signs are ASCII, and no byte of a
    // multi-byte character can equal an ASCII one, so the Chinese label adds nothing to either
    // count.
    EXPECT_EQ(std::count(caption.begin(), caption.end(), '>'), 31);
    EXPECT_EQ(std::count(caption.begin(), caption.end(), '<'), 19);
    EXPECT_EQ(caption.find(' '), core::Text::npos);
}

}  // namespace
}  // namespace csrc::check
