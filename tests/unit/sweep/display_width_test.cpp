// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

#include "sweep/display_width.hpp"

namespace csrc::sweep {
namespace {

struct WidthCase {
    std::string_view text;
    std::size_t columns;
};

void PrintTo(const WidthCase& c, std::ostream* out) { *out << '"' << c.text << "\" -> " << c.columns; }

class DisplayWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(DisplayWidthTest, CountsColumns) { EXPECT_EQ(displayWidth(GetParam().text), GetParam().columns); }

INSTANTIATE_TEST_SUITE_P(Texts, DisplayWidthTest,
                         ::testing::Values(WidthCase{"", 0}, WidthCase{"2026-01-05", 10}, WidthCase{"上海", 4},
                                           WidthCase{"证监会总站", 10}, WidthCase{"黑龙江", 6},
                                           WidthCase{"未能读取：网页返回 HTTP 404",
                                                     27},                     // full-width colon, ASCII and spaces
                                           WidthCase{"（）、。", 8},          // full-width and CJK punctuation
                                           WidthCase{"é", 1},                 // a two-byte character that is narrow
                                           WidthCase{"\xF0\xA0\x80\x80", 2},  // U+20000, an extension-B ideograph
                                           WidthCase{"\xE2\x80\x94", 1},      // an em dash counts narrow
                                           WidthCase{"\xF0\x9F\x93\xA2", 2},  // an emoji (U+1F4E2) is wide
                                           WidthCase{"e\xCC\x81", 1},         // a combining accent takes no column
                                           WidthCase{"上\xE2\x80\x8B海", 4},  // nor does a zero-width space
                                           WidthCase{"\xFF"
                                                     "a",
                                                     2},                // a stray byte: one column
                                           WidthCase{"\xE4\xB8", 2}));  // a cut-off sequence: a column a byte

TEST(PadToWidth, PadsByColumnsNotBytes) {
    EXPECT_EQ(padToWidth("上海", 10), "上海      ");
    EXPECT_EQ(padToWidth("Beijing", 10), "Beijing   ");
    EXPECT_EQ(padToWidth("证监会总站", 4), "证监会总站");  // already wider: unchanged
}

}  // namespace
}  // namespace csrc::sweep
