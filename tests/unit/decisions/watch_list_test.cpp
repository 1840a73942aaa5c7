// SPDX-License-Identifier: MIT
#include "decisions/watch_list.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "decisions/name_form.hpp"

namespace csrc::decisions {
namespace {

// Checks how a watch list file is read and how names are brought to a common form. One table gives
// file contents with either the expected names or the expected error. The other gives single names
// with their normalised form, which is also the second value of each name expected from a file.
struct ReadingCase {
    const char* what;
    std::string_view file;
    std::vector<WatchedName> names;  // empty for an error
    const char* error;
};

void PrintTo(const ReadingCase& c, std::ostream* out) { *out << c.what; }

class WatchListReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(WatchListReadingTest, ReadsNamesOrSaysWhyNot) {
    const WatchListReading reading = readWatchList(GetParam().file);
    // An empty list of names marks a case that must fail: no list may come back, and the message
    // must match to the letter.
    if (GetParam().names.empty()) {
        EXPECT_FALSE(reading.list);
        EXPECT_EQ(reading.error, GetParam().error);
        return;
    }
    // The reader's own error is added to the output, so an unexpected refusal explains itself.
    ASSERT_TRUE(reading.list) << reading.error;
    EXPECT_EQ(reading.list->names, GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WatchListReadingTest,
    ::testing::Values(
        ReadingCase{"a name a line",
                    "星河远航科技股份有限公司\n陆明远\n",
                    {{"星河远航科技股份有限公司", "星河远航科技", 1}, {"陆明远", "陆明远", 2}},
                    ""},
        ReadingCase{"comments, blank lines, spaces around names, CRLF and a byte-order mark",
                    "\xEF\xBB\xBF# 客户\r\n\r\n  星河 远航  # 主要客户\r\n＃全角的注释\r\n\t付某庆\r\n",
                    {{"星河 远航", "星河远航", 3}, {"付某庆", "付某庆", 5}},
                    ""},
        ReadingCase{
            "a repeated name is kept", "青禾集团\n青禾集团\n", {{"青禾集团", "青禾", 1}, {"青禾集团", "青禾", 2}}, ""},
        ReadingCase{
            "bytes that are not UTF-8", "陆明远\n星河\xff远航\n", {}, "the watch list is not UTF-8 (line 2, byte 7)"},
        ReadingCase{"a UTF-16 file",
                    std::string_view{"\xFF\xFE\x46\x96", 4},
                    {},
                    "the watch list is not UTF-8 (line 1, byte 1)"},
        ReadingCase{"comments and blank lines only",
                    "# 客户\n\n   \n",
                    {},
                    "the watch list holds no name (one name a line, # starts a comment)"},
        ReadingCase{"an empty file", "", {}, "the watch list holds no name (one name a line, # starts a comment)"},
        ReadingCase{"a suffix alone would match everyone",
                    "陆明远\n有限公司\n",
                    {},
                    "line 2 of the watch list names no one but a suffix: 有限公司"}));

struct FormCase {
    const char* name;
    const char* normalised;
};

void PrintTo(const FormCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class NameFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(NameFormTest, NormalisesWidthsSpacesBracketsAndSuffixes) {
    EXPECT_EQ(normaliseName(GetParam().name), GetParam().normalised);
}

// More than one suffix can go: 青禾集团股份有限公司 loses 股份有限公司 and then 集团, leaving 青禾. Brackets around a
// place stay but become ASCII ones. A name made of suffixes alone ends up empty, the kind of line
// that the reading test above expects to be refused.
INSTANTIATE_TEST_SUITE_P(
    Names, NameFormTest,
    ::testing::Values(FormCase{"星河远航科技股份有限公司", "星河远航科技"},
                      FormCase{"青禾实业有限责任公司", "青禾实业"},
                      FormCase{"星河（上海）实业有限公司", "星河(上海)实业"},
                      FormCase{"星河【上海】实业", "星河(上海)实业"}, FormCase{"星河 [上海] 实业", "星河(上海)实业"},
                      FormCase{"星河［上海］实业", "星河(上海)实业"}, FormCase{"ＡＢＣ　资本", "ABC资本"},
                      FormCase{"青禾集团股份有限公司", "青禾"}, FormCase{"青禾（集团）有限公司", "青禾"},
                      FormCase{"付某庆", "付某庆"}, FormCase{"陈 *", "陈*"}, FormCase{"集团有限公司", ""}));

}  // namespace
}  // namespace csrc::decisions
