// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/translation.hpp"

namespace csrc::core {
namespace {

TEST(FilledIn, PutsEachValueWhereItsNameStandsInAnyOrder) {
    EXPECT_EQ(filledIn("{checked} of {planned} regions", {{"checked", "12"}, {"planned", "37"}}), "12 of 37 regions");
    // A translation may put the values the other way round.
    EXPECT_EQ(filledIn("{planned} 个地区中检查了 {checked} 个", {{"checked", "12"}, {"planned", "37"}}),
              "37 个地区中检查了 12 个");
    EXPECT_EQ(filledIn("1 to {max}; at most {max}", {{"max", "6"}}), "1 to 6; at most 6");
}

TEST(FilledIn, LeavesOtherBracesAndTheValuesAsTheyAre) {
    // A user's argument that looks like a name is shown as typed.
    EXPECT_EQ(filledIn("unknown region: \"{value}\" (e.g. {example})", {{"value", "{example}"}, {"example", "上海"}}),
              "unknown region: \"{example}\" (e.g. 上海)");
    EXPECT_EQ(filledIn("{unknown} {max {max}} {", {{"max", "6"}}), "{unknown} {max 6} {");
    EXPECT_EQ(filledIn("", {{"max", "6"}}), "");
}

}  // namespace
}  // namespace csrc::core
