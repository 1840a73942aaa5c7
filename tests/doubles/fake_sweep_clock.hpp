// SPDX-License-Identifier: MIT
#pragma once

// A virtual clock for the sweep: calls are made in time order when the test
// runs it, and the time moves only from one call to the next.

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "core/text.hpp"
#include "sweep/sweep_page.hpp"

namespace csrc::testing {

class FakeSweepClock final : public sweep::SweepClock {
public:
    void after(std::int32_t milliseconds, std::function<void()> call) override;
    double seconds() const override { return static_cast<double>(now_) / 1000.0; }
    // Virtual milliseconds as seconds past 09:30 of a day in UTC+8.
    core::Text localTimestamp() const override;

    std::int64_t now() const { return now_; }
    // Makes the calls due in time order until none is left (or the limit).
    void run(std::int64_t limitMilliseconds = 10 * 60 * 1000);

private:
    struct Due {
        std::int64_t at;
        std::uint64_t order;
        std::function<void()> call;
        bool operator>(const Due& other) const { return at != other.at ? at > other.at : order > other.order; }
    };
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due_;
    std::int64_t now_ = 0;
    std::uint64_t order_ = 0;
};

}  // namespace csrc::testing
