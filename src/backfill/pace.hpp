// SPDX-License-Identifier: MIT
#pragma once

// How fast a backfill asks the site: its list requests at least 2 s apart,
// the page's own request at load counted among them; a refused page asked
// again after 2, 4, 8 and 16 s; then the region left for the others and
// come back to after them, a bounded number of times.

#include <array>
#include <cstdint>
#include <optional>

namespace csrc::backfill {

// The rows the list service gives a page at most, and the page size asked for.
inline constexpr std::int64_t pageSize = 20;

struct Pace {
    // The least time between the starts of two list requests.
    std::int32_t spacingMilliseconds = 2'000;
    // The page's own list request goes out from its load event, which runs a
    // little after the engine tells the load has ended: it is taken to start
    // this much later.
    std::int32_t ownRequestAfterLoadMilliseconds = 250;
    // The waits before each new try of a refused page, in turn.
    std::array<std::int32_t, 4> backoffMilliseconds{2'000, 4'000, 8'000, 16'000};
    // How many times a region whose page was refused through every wait is
    // come back to after the other regions, in the same run.
    int laterRounds = 2;
    // How long a list page may take to load, and a request to be answered.
    std::int32_t loadBoundMilliseconds = 30'000;
    std::int32_t answerLimitMilliseconds = 30'000;

    // The wait before the next try after the refusals so far (1 or more) of
    // one page in one round; none once every wait has been waited.
    std::optional<std::int32_t> backoffAfter(int refusals) const {
        if (refusals < 1 || refusals > static_cast<int>(backoffMilliseconds.size())) {
            return std::nullopt;
        }
        return backoffMilliseconds[static_cast<std::size_t>(refusals - 1)];
    }
};

}  // namespace csrc::backfill
