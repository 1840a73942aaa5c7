// SPDX-License-Identifier: MIT
// The day a kept text begins with, and the digits of kept texts.
#include <gtest/gtest.h>

#include <chrono>

#include "core/calendar_day.hpp"

namespace csrc::testing {
namespace {

using namespace std::chrono;

// Checks two readers of fixed positions in a text: one turns the first ten characters into a
// calendar day, the other a run of ASCII digits at an offset into a number. Both answer nullopt
// rather than a partial value.
TEST(CalendarDay, IsTheDayOfTheFirstTenCharactersWhenTheCalendarHasIt) {
    EXPECT_EQ(core::calendarDayAtStart("2026-12-19"), sys_days{year{2026} / December / 19});
    EXPECT_EQ(core::calendarDayAtStart("2024-02-29T08:00:00+08:00"), sys_days{year{2024} / February / 29});
    for (const char* text : {"2026-02-29", "2026-12-32", "2026-00-01", "2026-1-18", "2026/12/18", "-026-12-18",
                             "2026-+1-18", "2026-12-1", "", "２０２６-12-18"}) {
        EXPECT_EQ(core::calendarDayAtStart(text), std::nullopt) << text;
    }
}

TEST(CalendarDay, DigitsAreReadOnlyWhenAllOfThemAreThere) {
    EXPECT_EQ(core::asciiDigitsAt("T09:30", 1, 2), 9);
    EXPECT_EQ(core::asciiDigitsAt("T09:30", 4, 2), 30);
    // The digit at offset 4 is the last character, so two digits cannot be read and 3 is not
    // returned.
    EXPECT_EQ(core::asciiDigitsAt("T09:3", 4, 2), std::nullopt);
    EXPECT_EQ(core::asciiDigitsAt("T-9:30", 1, 2), std::nullopt);
}

}  // namespace
}  // namespace csrc::testing
