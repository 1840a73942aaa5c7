// SPDX-License-Identifier: MIT
#include "decisions/decision_date.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace csrc::decisions {
namespace {

// Checks two ways of getting a date from Chinese text: parseDate reads a text that is a date and
// nothing more, and findSignatureDate looks for the date that closes a decision. Both tables share
// DateCase, and results are compared as text, with a fixed phrase standing for no date.
struct DateCase {
    const char* text;
    const char* expected;  // YYYY-MM-DD, or nullptr for none
};

void PrintTo(const DateCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

// Turns a missing date into a phrase, so a failure prints readable text on both sides.
core::Text shown(const std::optional<CalendarDate>& date) { return date ? date->text() : "(not found)"; }

class DateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTest, ReadsArabicAndChineseDatesThatExist) {
    // The expected pointer may be null and must be replaced before it is compared as a string.
    EXPECT_EQ(shown(parseDate(GetParam().text)), GetParam().expected ? GetParam().expected : "(not found)");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DateTest,
    ::testing::Values(DateCase{"2026年10月12日", "2026-10-12"}, DateCase{"二〇二六年十月十二日", "2026-10-12"},
                      DateCase{"二○二六年十月十二日", "2026-10-12"}, DateCase{"二零二六年十二月三十一日", "2026-12-31"},
                      DateCase{"２０２６年１月５日", "2026-01-05"}, DateCase{"2026 年 1 月 5 日", "2026-01-05"},
                      DateCase{"2028年2月29日", "2028-02-29"}, DateCase{"2026年2月29日", nullptr},
                      DateCase{"2026年4月31日", nullptr}, DateCase{"2026年13月1日", nullptr},
                      DateCase{"二〇二六年十三月一日", nullptr}, DateCase{"二〇二六年十月三十二日", nullptr},
                      DateCase{"26年1月1日", nullptr}, DateCase{"2026年1月", nullptr},
                      DateCase{"2026年1月5号", nullptr}));

class SignatureTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(SignatureTest, TakesTheDateThatClosesTheText) {
    EXPECT_EQ(shown(findSignatureDate(ReadingText{GetParam().text})),
              GetParam().expected ? GetParam().expected : "(not found)");
}

// A date alone on its line is not enough. It is refused when the line before leads into it, as 应于
// and 处罚决定自 do, or when the next line carries the sentence on. A note in brackets after the date
// does not disqualify it.
INSTANTIATE_TEST_SUITE_P(
    Texts, SignatureTest,
    ::testing::Values(DateCase{"不停止执行。\n中国证监会\n2026年9月28日\n", "2026-09-28"},
                      DateCase{"不停止执行。\n中国证监会上海监管局 2026年9月28日", "2026-09-28"},
                      DateCase{"请于2026年10月31日前完成整改。\n二〇二六年十月十二日", "2026-10-12"},
                      DateCase{"不停止执行。\n二〇二六年十月十二日\n（此件公开发布）", "2026-10-12"},
                      // An order's deadline wrapped onto a line of its own is led into and carried on.
                      DateCase{"你公司应于\n2026年10月31日\n前完成整改。", nullptr},
                      DateCase{"处罚决定自\n2026年10月31日\n", nullptr},
                      // Dates in the body are not at the end of a line of their own.
                      DateCase{"经查，甲于2025年3月10日买入股票。", nullptr},
                      DateCase{"经查明，甲在2025年3月10日\n卖出，获利。", nullptr}, DateCase{"见附件", nullptr}));

}  // namespace
}  // namespace csrc::decisions
