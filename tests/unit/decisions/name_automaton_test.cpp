// SPDX-License-Identifier: MIT
#include "decisions/name_automaton.hpp"

#include <gtest/gtest.h>

#include <map>

namespace csrc::decisions {
namespace {

// Checks which names the automaton finds in a text and how often. The helper counts the reported
// matches by the name's index in the list, so a name without a match has no key in the map.
std::map<std::size_t, int> matchesIn(const NameAutomaton& automaton, std::string_view text) {
    std::map<std::size_t, int> counts;
    automaton.forEachMatch(text, [&](std::size_t index) { ++counts[index]; });
    return counts;
}

TEST(NameAutomatonTest, FindsEveryOccurrenceOfNamesInsideOneAnother) {
    const NameAutomaton automaton{{"星河", "星河远航", "远航", "航", "", "远航科技"}};
    // 远航 stands in the text twice, once inside 星河远航, so index 2 counts 2. The empty name at index
    // 4 is never reported but still takes up its index.
    EXPECT_EQ(matchesIn(automaton, "星河远航与远航"), (std::map<std::size_t, int>{{0, 1}, {1, 1}, {2, 2}, {3, 2}}));
    EXPECT_EQ(matchesIn(automaton, "星星河远航科技"),
              (std::map<std::size_t, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {5, 1}}));
    EXPECT_EQ(matchesIn(automaton, "青禾集团"), (std::map<std::size_t, int>{}));
}

TEST(NameAutomatonTest, FollowsFailLinksAcrossPartialMatches) {
    // "abcd" fails at its last byte; "bcx" must still be found from inside it.
    const NameAutomaton automaton{{"abcd", "bcx", "c"}};
    EXPECT_EQ(matchesIn(automaton, "abcx"), (std::map<std::size_t, int>{{1, 1}, {2, 1}}));
    EXPECT_EQ(matchesIn(automaton, ""), (std::map<std::size_t, int>{}));
}

}  // namespace
}  // namespace csrc::decisions
