// SPDX-License-Identifier: MIT
#include "decisions/document_number.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace csrc::decisions {
namespace {

// Checks how document numbers are parsed, written back and found inside a longer text. Each row of
// the table pairs a text with the prefix, year and serial it should give and the form it should be
// shown in. The parameterised test parses the whole text and compares those parts, or expects
// nothing when the prefix is null. A separate test searches a range of a longer text, where other
// lines surround the number.
struct NumberCase {
    const char* text;
    const char* prefix;  // nullptr when no number is read
    int year;
    const char* serial;
    const char* shown;
};

void PrintTo(const NumberCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class DocumentNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DocumentNumberTest, ReadsTheNumberInItsForms) {
    const NumberCase& c = GetParam();
    const std::optional<DocumentNumber> number = parseDocumentNumber(c.text);
    // A null prefix and an empty one differ: "" expects a number that has no prefix, as in
    // 〔2021〕66号, so the pointer is tested and not its length.
    if (!c.prefix) {
        EXPECT_EQ(number, std::nullopt);
        return;
    }
    // Stops here when nothing was read, because the lines below dereference the optional.
    ASSERT_TRUE(number);
    EXPECT_EQ(*number, (DocumentNumber{c.prefix, c.year, c.serial}));
    // The shown form has its own column since it can differ from the input: （2021）第066号 comes back
    // as 〔2021〕066号, with the brackets unified and 第 dropped. The serial is text, so its leading
    // zero stays.
    EXPECT_EQ(number->text(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Forms, DocumentNumberTest,
                         ::testing::Values(NumberCase{"〔2021〕66号", "", 2021, "66", "〔2021〕66号"},
                                           NumberCase{"沪〔2025〕23号", "沪", 2025, "23", "沪〔2025〕23号"},
                                           NumberCase{"北京证监局行政处罚决定书〔2024〕1号", "北京证监局行政处罚决定书",
                                                      2024, "1", "北京证监局行政处罚决定书〔2024〕1号"},
                                           NumberCase{"[2021]66号", "", 2021, "66", "〔2021〕66号"},
                                           NumberCase{"［2021］66号", "", 2021, "66", "〔2021〕66号"},
                                           NumberCase{"【2021】66号", "", 2021, "66", "〔2021〕66号"},
                                           NumberCase{"﹝2021﹞66号", "", 2021, "66", "〔2021〕66号"},
                                           NumberCase{"（2021）第066号", "", 2021, "066", "〔2021〕066号"},
                                           NumberCase{"〔20 26 〕 53 号", "", 2026, "53", "〔2026〕53号"},
                                           NumberCase{"〔20\n26〕\n53号", "", 2026, "53", "〔2026〕53号"},
                                           // A bare number dropped from between the lines could be the serial's digit.
                                           NumberCase{"〔2026〕\n5\n3号", nullptr, 0, "", ""},
                                           NumberCase{"〔2021〕66", nullptr, 0, "", ""},
                                           NumberCase{"〔21〕66号", nullptr, 0, "", ""},
                                           NumberCase{"〔2021〕123456号", nullptr, 0, "", ""},
                                           NumberCase{"文号：〔2021〕66号", nullptr, 0, "", ""},
                                           NumberCase{"〔2021〕66号之一", nullptr, 0, "", ""}));

TEST(DocumentNumberTest, FindsTheFirstNumberOfARangeWithItsPrefixOnTheSameLine) {
    const ReadingText text{
        "中国证券监督管理委员会上海监管局\n行政处罚决定书\n沪〔2026〕23号\n经查，参见沪〔2020〕5号。"};
    EXPECT_EQ(findDocumentNumber(text, 0, text.size()), (DocumentNumber{"沪", 2026, "23"}));
    // The range ends before 沪, so the number further on must not be reported.
    EXPECT_EQ(findDocumentNumber(text, 0, 20), std::nullopt);
}

}  // namespace
}  // namespace csrc::decisions
