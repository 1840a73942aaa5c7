// SPDX-License-Identifier: MIT
#include "check/check_deadline.hpp"

#include <algorithm>

namespace csrc::check {

// Works out when the window's poll notices a finished load, and how long each statement may wait
// so that a check keeps to its deadline.
std::int64_t loadSeenAfter(std::int64_t endedAfterMilliseconds) {
    if (endedAfterMilliseconds <= 0) {
        return 0;
    }
    // Rounded up to whole periods of 501 ms: a load ended after 600 ms is seen at the second
    // wait's end, 1002.
    const std::int64_t looks = (endedAfterMilliseconds + pollPeriodMilliseconds - 1) / pollPeriodMilliseconds;
    return looks * pollPeriodMilliseconds;
}

std::chrono::milliseconds CheckDeadline::nextStatementLimit(std::int64_t elapsedMilliseconds,
                                                            std::size_t statementsLeft,
                                                            std::int64_t settleAheadMilliseconds) const {
    const std::int64_t end = bound_ + statementsEndPastBound.count();
    const std::int64_t left = end - elapsedMilliseconds - std::max<std::int64_t>(settleAheadMilliseconds, 0);
    const std::int64_t share = loadBoundPassed(elapsedMilliseconds)
                                   ? left / static_cast<std::int64_t>(std::max<std::size_t>(statementsLeft, 1))
                                   : left;
    // With a 30 s bound, 31 s elapsed and four statements left, 2000 ms shared gives 500, raised
    // to 1000.
    return std::chrono::milliseconds{std::clamp(share, statementFloor.count(), statementLimit.count())};
}

}  // namespace csrc::check
