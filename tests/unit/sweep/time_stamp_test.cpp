// SPDX-License-Identifier: MIT
#include "sweep/time_stamp.hpp"

#include <gtest/gtest.h>

namespace csrc::sweep {
namespace {

// Pins instantOf to whole seconds since 1970 in UTC: texts with different offsets must give one
// number, a fraction of a second is dropped, and text outside the accepted form gives no value.
TEST(InstantOf, ReadsTheMomentWhateverTheZoneItWasWrittenIn) {
    const std::optional<std::int64_t> beijing = instantOf("2026-12-18T09:30:02+08:00");
    ASSERT_TRUE(beijing);
    EXPECT_EQ(*beijing, 1797557402);
    EXPECT_EQ(instantOf("2026-12-18T01:30:02Z"), beijing);
    // 20:00:02 plus 5:30 is 01:30:02 on the next day, so the date must roll over too.
    EXPECT_EQ(instantOf("2026-12-17T20:00:02-05:30"), beijing);
    EXPECT_EQ(instantOf("2026-12-18T01:30:02.250+00:00"), beijing);
    EXPECT_EQ(instantOf("1970-01-01T00:00:00Z"), 0);
    for (const std::string_view unreadable :
         {"", "2026-12-18", "2026-12-18T09:30:02", "2026-02-30T09:30:02+08:00", "2026-12-18T24:00:00Z",
          "2026-12-18T09:30:02+8:00", "2026-12-18T09:30:02+08:00 ", "2026-12-18T09:-3:02Z",
          "2026-12-18T09:30:02+24:00"}) {
        EXPECT_FALSE(instantOf(unreadable)) << unreadable;
    }
}

}  // namespace
}  // namespace csrc::sweep
