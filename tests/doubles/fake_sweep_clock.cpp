// SPDX-License-Identifier: MIT
#include "doubles/fake_sweep_clock.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace csrc::testing {

// Queues calls by due time, and run() makes them in turn, moving now_ to each one's time first.
// order_ settles ties, so calls due together run in the order they were added. A negative delay
// counts as zero.
void FakeSweepClock::after(std::int32_t milliseconds, std::function<void()> call) {
    due_.push(Due{now_ + std::max<std::int32_t>(milliseconds, 0), order_++, std::move(call)});
}

void FakeSweepClock::run(std::int64_t limitMilliseconds) {
    // The limit is a point on the clock, not a duration; later calls stay queued.
    while (!due_.empty() && due_.top().at <= limitMilliseconds) {
        // Taken off the queue before it runs, since the call may add others.
        Due next = due_.top();
        due_.pop();
        now_ = next.at;
        next.call();
    }
}

core::Text FakeSweepClock::localTimestamp() const {
    // Starts at 09:30:00, so 90000 ms gives 09:31:30.
    const std::int64_t seconds = 9 * 3600 + 30 * 60 + now_ / 1000;
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "2026-12-18T%02d:%02d:%02d+08:00", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text.data();
}

}  // namespace csrc::testing
