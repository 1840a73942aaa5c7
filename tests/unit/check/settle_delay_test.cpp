// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

#include "check/settle_delay.hpp"
#include "core/gbk_text.hpp"

namespace csrc::check {
namespace {

// As a delay this is 2147483647 ms, or 2147483.647 s. Longer texts are expected to stop at this
// value.
constexpr std::int32_t longest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t shortest = std::numeric_limits<std::int32_t>::min();

struct SettleCase {
    const char* text;
    std::int32_t milliseconds;
};

// GoogleTest finds this overload through the namespace of SettleCase and uses it to show the
// parameter, so a failing row appears as its text and expected delay.
void PrintTo(const SettleCase& c, std::ostream* out) { *out << '"' << c.text << "\" -> " << c.milliseconds; }

class SettleDelayTest : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SettleDelayTest, ReadsSecondsAndTruncatesMilliseconds) {
    EXPECT_EQ(settleDelayMilliseconds(GetParam().text), GetParam().milliseconds) << "text: " << GetParam().text;
}

// Reading stops where the text no longer continues a number: "1.2.3" is read as 1.2 and gives
// 1200, and "3e+" drops the unfinished exponent and gives 3000. Text with no number at its start
// gives 0, which covers "nan" and "inf" too. Fractions of a millisecond are cut, not rounded, so
// 2.0009 s gives 2000. Some literals are split in two because a hex escape takes in every hex
// digit that follows it, and "\x80" would swallow the 2.
INSTANTIATE_TEST_SUITE_P(
    Texts, SettleDelayTest,
    ::testing::Values(SettleCase{"1", 1000}, SettleCase{"0.5", 500}, SettleCase{"2.0009", 2000},
                      SettleCase{"２", 2000},      // full-width digit
                      SettleCase{"１．５", 1500},  // full-width point
                      SettleCase{"＋２", 2000}, SettleCase{"－２", -2000},
                      SettleCase{"\xE3\x80\x80"
                                 "2",
                                 2000},  // ideographic space before it
                      SettleCase{" 3s", 3000}, SettleCase{"\t\n3", 3000}, SettleCase{"1e1", 10000},
                      SettleCase{"1E1", 10000}, SettleCase{"5e-1", 500}, SettleCase{"3e", 3000},
                      SettleCase{"3e+", 3000}, SettleCase{".5", 500}, SettleCase{"5.", 5000}, SettleCase{"1.2.3", 1200},
                      SettleCase{"", 0}, SettleCase{"abc", 0}, SettleCase{"0", 0}, SettleCase{"0.0004", 0},
                      SettleCase{"-0", 0}, SettleCase{"-5", -5000},
                      SettleCase{"\xE2\x88\x92"
                                 "5",
                                 0},  // U+2212 is no minus sign here
                      SettleCase{".", 0}, SettleCase{"+", 0}, SettleCase{"e5", 0}, SettleCase{"nan", 0},
                      SettleCase{"inf", 0}, SettleCase{"0x10", 0}, SettleCase{"1e-400", 0},
                      SettleCase{"1e400", longest}, SettleCase{"-1e400", shortest}, SettleCase{"2147483.647", longest},
                      SettleCase{"2147484", longest}, SettleCase{"-2147484", shortest}, SettleCase{"0e999999999999", 0},
                      // 2^31 ms and its neighbours: the count is held, never wrapped.
                      SettleCase{"2147483.648", longest}, SettleCase{"2147483.646", 2147483646},
                      SettleCase{"-2147483.647", -2147483647}, SettleCase{"-2147483.648", shortest},
                      SettleCase{"-2147483.649", shortest}, SettleCase{"4294967.296", longest}, SettleCase{"NaN", 0},
                      SettleCase{"-inf", 0}, SettleCase{"Infinity", 0},
                      SettleCase{"\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x99",
                                 2000}));  // "２．０００９"

TEST(FoldFullWidth, PairsBytesCharacterByCharacter) {
    // 0x81 0xA3 is one character; the 0xA3 in it must not pair with what follows.
    EXPECT_EQ(foldFullWidth("\x81\xA3\xA3\xB2"),
              "\x81\xA3"
              "2");
    // A full-width character led by 0xA3 folds to its second byte less 0x80: 0xA1 becomes 0x21,
    // "!", and 0xFE becomes 0x7E, "~". These are the two ends of that range.
    EXPECT_EQ(foldFullWidth("\xA3\xA1\xA3\xFE"), "!~");
    // Under the lead byte 0xA1 only certain characters fold, and two different ones both become
    // "*". The next check shows that 0xA1 0xAA keeps its bytes.
    EXPECT_EQ(foldFullWidth("\xA1\xA1\xA1\xAB\xA1\xEE\xA1\xEF"), " ~**");
    EXPECT_EQ(foldFullWidth("\xA1\xAA"
                            "7"),
              "\xA1\xAA"
              "7");
    EXPECT_EQ(foldFullWidth("\xA3"), "\xA3");  // a lone lead byte at the end stays
}

TEST(ToGbk, ConvertsChineseAndMarksWhatGbkLacks) {
    EXPECT_EQ(core::toGbk("２秒"), "\xA3\xB2\xC3\xEB");
    // The four bytes of the emoji give a single question mark, so the replacement goes by
    // character and the digits around it survive.
    EXPECT_EQ(core::toGbk("1\xF0\x9F\x98\x80"
                          "2"),
              "1?2");  // an emoji has no GBK form
    EXPECT_EQ(core::toGbk("1\xFF"
                          "2"),
              "1?2");  // broken UTF-8
}

TEST(SettleDelay, ReadsAVeryLongTextWithoutTrouble) {
    const core::Text digits(10'000, '9');
    // Ten thousand nines are far beyond the range, so the result is held at the upper limit.
    EXPECT_EQ(settleDelayMilliseconds(digits), longest);
    const core::Text letters(10'000, 'x');
    EXPECT_EQ(settleDelayMilliseconds(letters), 0);
    // This text is also 10,000 characters long, but its value is exactly 1 s, so length alone must
    // not push the result to a limit or to 0.
    EXPECT_EQ(settleDelayMilliseconds("1." + core::Text(9'998, '0')), 1000);
}

}  // namespace
}  // namespace csrc::check
