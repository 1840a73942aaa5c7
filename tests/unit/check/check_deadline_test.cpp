// SPDX-License-Identifier: MIT
#include "check/check_deadline.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace csrc::check {
namespace {

using std::chrono::milliseconds;

TEST(LoadSeenAfter, IsTheWindowsFirstPollAtOrAfterTheLoad) {
    // The poll looks at once, then after every wait of more than 500 ms.
    EXPECT_EQ(loadSeenAfter(0), 0);
    EXPECT_EQ(loadSeenAfter(1), 501);
    EXPECT_EQ(loadSeenAfter(501), 501);
    EXPECT_EQ(loadSeenAfter(502), 1002);
    EXPECT_EQ(loadSeenAfter(30'000), 30'060);
}

struct LimitCase {
    const char* what;
    int boundSeconds;
    std::int64_t elapsed;
    std::size_t statementsLeft;
    std::int64_t settleAhead;
    milliseconds limit;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.what; }

class StatementLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(StatementLimit, FollowsTheDeadline) {
    const LimitCase& c = GetParam();
    EXPECT_EQ(CheckDeadline{c.boundSeconds}.nextStatementLimit(c.elapsed, c.statementsLeft, c.settleAhead), c.limit);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, StatementLimit,
    ::testing::Values(
        // Before the bound a statement may take the time left, up to the runner's own 10 s.
        LimitCase{"loaded early: the runner's own bound", 30, 501, 9, 1000, milliseconds{10'000}},
        LimitCase{"loaded late: what is left before bound + 3 s, less the settle wait", 30, 29'000, 9, 1000,
                  milliseconds{3000}},
        LimitCase{"short bound, loaded early", 5, 501, 9, 1000, milliseconds{6499}},
        LimitCase{"after the settle wait nothing is held back for it", 30, 29'000, 2, 0, milliseconds{4000}},
        // Past the bound the statements left share what is left.
        LimitCase{"past the bound, shared", 30, 30'060, 1, 0, milliseconds{2940}},
        LimitCase{"past the bound, shared by two", 30, 30'060, 2, 0, milliseconds{1470}},
        LimitCase{"past the bound, a share below the floor", 30, 30'060, 9, 1000, milliseconds{1000}},
        LimitCase{"long past the deadline: the floor", 30, 90'000, 3, 0, milliseconds{1000}},
        LimitCase{"a settle wait longer than the time left: the floor", 30, 501, 9, 60'000, milliseconds{1000}},
        LimitCase{"no statement left counts as one", 30, 30'060, 0, 0, milliseconds{2940}},
        LimitCase{"a negative settle wait holds nothing back", 30, 30'060, 1, -5000, milliseconds{2940}}));

}  // namespace
}  // namespace csrc::check
