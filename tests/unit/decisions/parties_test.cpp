// SPDX-License-Identifier: MIT
#include "decisions/parties.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "fields_text.hpp"

namespace csrc::decisions {
namespace {

// Checks which parties are read from the opening of a decision and whether credit codes are
// recognised. Two helpers build the expected parties, one for persons and one for companies, and
// leave the measures empty. Each case runs its text through the reader and compares the whole
// list, so order, short names, codes, birth years and roles must agree.
Party person(core::Text name, std::optional<int> born, std::optional<core::Text> role = std::nullopt) {
    return Party{std::move(name), PartyKind::person, {}, std::nullopt, born, std::move(role), {}};
}

// A company is expected with no birth year and no role. The arguments follow the order of Party's
// members, so a change there must be made in both helpers.
Party company(core::Text name, std::vector<core::Text> shortNames = {}, std::optional<core::Text> code = std::nullopt) {
    return Party{
        std::move(name), PartyKind::company, std::move(shortNames), std::move(code), std::nullopt, std::nullopt, {}};
}

struct PartiesCase {
    const char* what;
    const char* text;
    std::vector<Party> expected;
};

// Names a failing case by its description instead of its whole text.
void PrintTo(const PartiesCase& c, std::ostream* out) { *out << c.what; }

class PartiesTest : public ::testing::TestWithParam<PartiesCase> {};

TEST_P(PartiesTest, ReadsThePartiesInTheirOrder) {
    const ReadingText text{GetParam().text};
    // The reader is given the text up to its end, so it has to notice by itself where the parties
    // stop and the body begins.
    EXPECT_EQ(readParties(text, text.size()).parties, GetParam().expected);
}

// The sentence mentions 当事人 without a label and a colon after it, so no party is expected.
constexpr const char* body = "\n依据《中华人民共和国证券法》的有关规定，我局对上述当事人立案调查。\n";

// The expected values show what is kept and what is dropped. A line break inside a name or role
// disappears, so 张\n三 gives 张三. A former name is not listed among the short names. Of two roles
// parted by a semicolon the first is kept, and the person on the next line is still read.
INSTANTIATE_TEST_SUITE_P(
    Texts, PartiesTest,
    ::testing::Values(
        PartiesCase{"a name wrapped onto the next line is one name",
                    "当事人：张\n三，男，1970年出生，时任某某董\n事长，住址：北京市。\n依据规定，我局决定：",
                    {person("张三", 1970, "某某董事长")}},
        PartiesCase{
            "short names in quotes and alternatives; a partnership's name ends in its parentheses",
            "当事人：星河远航科技股份有限公司（以下简称“星河远航”或“公司”），住所：杭州市。\n"
            "青禾启航投资中心（有限合伙），住所：南京市。\n依据规定，我局决定：",
            {company("星河远航科技股份有限公司", {"星河远航", "公司"}), company("青禾启航投资中心（有限合伙）")}},
        PartiesCase{"a former name in parentheses, a birth with its day, a role given in a sentence of its own",
                    "当事人：李四（曾用名李思），男，1980年5月3日出生，住址：北京市。时任星河远航董事。\n"
                    "王五，女，汉族，1982年出生，住址：上海市。\n依据规定，我局决定：",
                    {person("李四", 1980, "星河远航董事"), person("王五", 1982)}},
        PartiesCase{"a credit code in a detail sentence of its own belongs to the company before it",
                    "当事人：南山微光有限公司，住所：北京市。统一社会信用代码：91110108MA01R9C3UA。\n"
                    "依据规定，我局决定：",
                    {company("南山微光有限公司", {}, "91110108MA01R9C3UA")}},
        PartiesCase{"a second role after a semicolon does not end the parties",
                    "当事人：赵六，男，1975年出生，时任甲公司董事；乙公司监事，住址：北京市。\n钱七，男，1976年出生，"
                    "住址：北京市。\n依据规定，我局决定：",
                    {person("赵六", 1975, "甲公司董事"), person("钱七", 1976)}},
        PartiesCase{"numbered labels and items; Latin names keep their spaces",
                    "当事人一：JOHN A SMITH，男，1970年出生，美国国籍，时任星河远航董事。\n当事人二：Northwind Capital "
                    "Limited（以下简称Northwind），住所：香港。\n（三）付某庆，1985年出生。\n依据规定，我会决定：",
                    {person("JOHN A SMITH", 1970, "星河远航董事"), company("Northwind Capital Limited", {"Northwind"}),
                     person("付某庆", 1985)}},
        PartiesCase{"a title naming parties and a body sentence are not parties", body, {}},
        PartiesCase{"a 当事人 in the body labels no one", "经查，当事人告知了有关情况，住所不明。", {}}));

// The rejected codes each differ from the first valid one in a single respect: the last character,
// the length, or one letter inside. A failing line thus points to the rule that broke.
TEST(CreditCodeTest, HoldsWhenTheCheckCharacterIsRight) {
    EXPECT_TRUE(isCreditCode(U"91330108MA27Y3K8DQ"));
    EXPECT_TRUE(isCreditCode(U"91110108MA01R9C3UA"));
    EXPECT_FALSE(isCreditCode(U"91330108MA27Y3K8DA"));  // another check character
    EXPECT_FALSE(isCreditCode(U"91330108MA27Y3K8D"));   // 17 characters
    EXPECT_FALSE(isCreditCode(U"91330108MA27I3K8DQ"));  // I is not in the alphabet
}

}  // namespace
}  // namespace csrc::decisions
