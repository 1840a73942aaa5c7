// SPDX-License-Identifier: MIT
#include "decisions/watch_matcher.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace csrc::decisions {

// Checks which watched names are hit by a decision's parties or its title. A hit pairs the name's
// index in the watch list with the index of the party, or with nothing when the title gave it.
// Each case brings its parties and title to their screening form, matches them against one shared
// list and compares the hits in order. This printer stands outside the unnamed namespace so that
// argument-dependent lookup finds it from the test framework.
void PrintTo(const WatchHit& hit, std::ostream* out) {
    *out << "name " << hit.name << (hit.party ? " by party " + std::to_string(*hit.party) : " by the title");
}

namespace {

// Runs while the program's globals are being set up, so a list that cannot be read ends the
// program before a test starts.
WatchList listOf(std::string_view file) {
    const WatchListReading reading = readWatchList(file);
    if (!reading.list) throw std::runtime_error{reading.error};
    return *reading.list;
}

// The cases refer to these names by position, so a name added in the middle shifts the expected
// indexes after it.
const WatchList watched = listOf(
    "星河远航科技股份有限公司\n"    // 0
    "陆明远\n"                      // 1
    "付晓庆\n"                      // 2: a full name
    "付某庆\n"                      // 3: a mask, watched as such
    "青禾（集团）有限公司\n"        // 4
    "明澜资产管理(杭州)有限公司\n"  // 5
    "陆明远\n");                    // 6: the same name twice

struct MatchCase {
    const char* what;
    std::vector<core::Text> parties;
    const char* title;
    std::vector<WatchHit> hits;
};

void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.what; }

class WatchMatcherTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WatchMatcherTest, HitsByPartyOrTitle) {
    const WatchMatcher matcher{watched};
    EXPECT_EQ(matcher.hits(screeningForm(GetParam().parties, GetParam().title)), GetParam().hits);
}

// In the first case 星河远航科技有限公司 is party 0 and hits name 0 despite its shorter suffix. 陆明远 is party
// 2 and stands in the list twice, which gives {1, 2} and {6, 2}.
INSTANTIATE_TEST_SUITE_P(
    Decisions, WatchMatcherTest,
    ::testing::Values(
        MatchCase{"a party's name in another form, a person named twice in the list",
                  {"星河远航科技有限公司", "沈清和", "陆明远"},
                  "中国证监会行政处罚决定书",
                  {{0, 0}, {1, 2}, {6, 2}}},
        MatchCase{"a name in the title only",
                  {},
                  "关于对星河远航科技股份有限公司及陆明远的行政处罚决定",
                  {{0, {}}, {1, {}}, {6, {}}}},
        MatchCase{"a party and the title naming the same: the party's hit", {"陆明远"}, "陆明远案", {{1, 0}, {6, 0}}},
        MatchCase{"a mask never matches the full name, either way", {"付某庆"}, "行政处罚决定书（付某庆）", {{3, 0}}},
        MatchCase{"a full name never matches the mask", {"付晓庆"}, "行政处罚决定书", {{2, 0}}},
        MatchCase{
            "brackets and widths of either side", {"青禾集团", "明澜资产管理（杭州）有限公司"}, "", {{4, 0}, {5, 1}}},
        MatchCase{"a watched name inside a longer party's name is not that party", {"陆明远航"}, "沪〔2026〕3号", {}},
        MatchCase{"nothing named", {"沈清和"}, "〔2026〕41号", {}}));

}  // namespace
}  // namespace csrc::decisions
