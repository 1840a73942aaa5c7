// SPDX-License-Identifier: MIT
#include "decisions/amount.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace csrc::decisions {
namespace {

struct AmountCase {
    const char* text;
    std::optional<std::int64_t> fen;
};

void PrintTo(const AmountCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class AmountTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountTest, ReadsExactlyOrNotAtAll) {
    const std::optional<Amount> amount = parseAmount(GetParam().text);
    ASSERT_EQ(amount.has_value(), GetParam().fen.has_value());
    if (amount) {
        EXPECT_EQ(amount->fen(), *GetParam().fen);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AmountTest,
    ::testing::Values(
        // Arabic digits, separators of both widths, 万 and 亿.
        AmountCase{"41,412.79元", 4'141'279}, AmountCase{"４１，４１２．７９元", 4'141'279},
        AmountCase{"1,234,567元", 123'456'700}, AmountCase{"600000元", 60'000'000}, AmountCase{"60万元", 60'000'000},
        AmountCase{"1.5亿元", 15'000'000'000}, AmountCase{"12.3456万元", 12'345'600}, AmountCase{"8,000", 800'000},
        AmountCase{"人民币60万元", 60'000'000}, AmountCase{"0.50元", 50},
        // Chinese numerals, their financial forms, 两, 零 and 〇.
        AmountCase{"六十万元", 60'000'000}, AmountCase{"一百一十万元", 110'000'000},
        AmountCase{"一千二百三十四万五千元", 1'234'500'000}, AmountCase{"两百万", 200'000'000},
        AmountCase{"十万零五百元", 10'050'000}, AmountCase{"一亿二千万元", 12'000'000'000},
        AmountCase{"壹拾万元整", 10'000'000}, AmountCase{"零元", 0}, AmountCase{"〇元", 0},
        // Noise: spaces in the number, a decorated page number between two of its lines.
        AmountCase{"1 2 0 万 元", 120'000'000}, AmountCase{"人民币4\n- 3 -\n0万元", 40'000'000},
        AmountCase{"600", 60'000},
        // What cannot be read with confidence.
        AmountCase{"人民币6\n3\n0万元", std::nullopt},  // a bare number on a line of its own: a page's, or a digit?
        AmountCase{"6-3-0万元", std::nullopt}, AmountCase{"41,41.79元", std::nullopt},
        AmountCase{"1,2345元", std::nullopt}, AmountCase{"1.234元", std::nullopt},
        AmountCase{"一百五万元", std::nullopt},  // 150 or 105
        AmountCase{"一万五元", std::nullopt}, AmountCase{"十十元", std::nullopt}, AmountCase{"万元", std::nullopt},
        AmountCase{"元", std::nullopt}, AmountCase{"", std::nullopt}, AmountCase{"60万元罚款", std::nullopt},
        AmountCase{"99999999999999999999元", std::nullopt}));

TEST(AmountTest, PrintsYuanAsADecimalNumberWithoutTrailingZeros) {
    EXPECT_EQ(Amount::ofFen(4'141'279).text(), "41412.79");
    EXPECT_EQ(Amount::ofYuan(600'000).text(), "600000");
    EXPECT_EQ(Amount::ofFen(50).text(), "0.5");
    EXPECT_EQ(Amount::ofFen(5).text(), "0.05");
    EXPECT_EQ(Amount::ofFen(0).text(), "0");
}

TEST(AmountTest, AddsOrSaysTheSumDoesNotFit) {
    EXPECT_EQ(add(Amount::ofYuan(300'000), Amount::ofFen(4'141'279)), Amount::ofFen(34'141'279));
    EXPECT_EQ(add(Amount::ofFen(std::numeric_limits<std::int64_t>::max()), Amount::ofFen(1)), std::nullopt);
}

}  // namespace
}  // namespace csrc::decisions
