// SPDX-License-Identifier: MIT
#pragma once

// How long one check may wait on its page, in the window and in the sweep
// alike. The load is waited for until the loading bound; the statements then
// run against one deadline, so that whatever the page does (a script that
// loops while it parses or after it has loaded, a statement that never
// answers) the check ends within the bound and a few seconds. Times are
// milliseconds since the check began: the window counts them on its tick
// count, the sweep on its clock.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace csrc::check {

// A wait of the window lasts more than its time: on a millisecond clock, one
// millisecond more; 0 or less does not wait.
constexpr std::int64_t windowWaitLasts(std::int64_t milliseconds) { return milliseconds > 0 ? milliseconds + 1 : 0; }

// The window's loading poll looks at once and then after each wait of 500 ms.
inline constexpr std::int32_t pollIntervalMilliseconds = 500;
inline constexpr std::int64_t pollPeriodMilliseconds = windowWaitLasts(pollIntervalMilliseconds);

// When the window's poll sees a load that ended this long after it began:
// at its first look at or after that moment.
std::int64_t loadSeenAfter(std::int64_t endedAfterMilliseconds);

class CheckDeadline {
public:
    // The longest one statement is ever waited for: the script runner's own bound.
    static constexpr std::chrono::milliseconds statementLimit{10'000};
    // Past the loading bound, the statements and the settle wait end this much later.
    static constexpr std::chrono::milliseconds statementsEndPastBound{3'000};
    // No statement is given less: a page that answers takes milliseconds, and
    // a check resumed after one nested inside it must still read its page.
    static constexpr std::chrono::milliseconds statementFloor{1'000};

    explicit CheckDeadline(int loadBoundSeconds) : bound_{std::int64_t{loadBoundSeconds} * 1000} {}

    // Milliseconds since the check began after which the load is no longer waited for.
    std::int64_t loadBound() const { return bound_; }
    bool loadBoundPassed(std::int64_t elapsedMilliseconds) const { return elapsedMilliseconds >= bound_; }

    // How long the next statement may take: statementsLeft counts it and the
    // ones after it; settleAhead is the settle wait still to come before the
    // last of them. Before the bound a statement may take the time left, once
    // it has passed the statements left share it.
    std::chrono::milliseconds nextStatementLimit(std::int64_t elapsedMilliseconds, std::size_t statementsLeft,
                                                 std::int64_t settleAheadMilliseconds) const;

private:
    std::int64_t bound_;
};

}  // namespace csrc::check
