// SPDX-License-Identifier: MIT
#pragma once

// Checks a list of regions, each with the steps of the one check sequence,
// carried out from callbacks: the load counts as seen when the window's
// loading poll would see it, and each wait lasts as the window's does. Up to
// one check a page runs at once, and checks start no faster than one every
// startSpacingMilliseconds; a region whose outcome looks like the site's
// throttling, or whose page's process crashed, is checked once more at the
// end, after a pause. Once a check's load has started and a region still
// waits, the pages prepare the next load, so that it need not wait for the
// engine to start its page's process. Results are kept in the order of the
// list.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "check/check_deadline.hpp"
#include "check/check_sequence.hpp"
#include "check/site_address.hpp"
#include "core/browser_component.hpp"
#include "core/text.hpp"
#include "sweep/attempts.hpp"
#include "sweep/region_check.hpp"
#include "sweep/sweep_page.hpp"

namespace csrc::sweep {

// The least time between the starts of two checks, so that the site sees a
// steady trickle of requests rather than bursts.
inline constexpr std::int32_t startSpacingMilliseconds = 300;

struct SweepPlan {
    std::vector<std::size_t> regions;  // directory indices, in directory order
    core::Text siteHost;
    check::OriginReader originOf;
    core::Text todayText;
    std::int32_t settleMilliseconds = 0;  // as the options give it
    int loadBoundSeconds = 30;            // from writing the address
    std::int32_t startSpacing = startSpacingMilliseconds;
    std::int32_t retryPause = retryPauseMilliseconds;
};

class Sweep {
public:
    using CheckEnded = std::function<void(const RegionCheck& check, std::size_t checksDone)>;
    using SweepEnded = std::function<void()>;

    // The pages must outlive the sweep; each runs one check at a time.
    Sweep(SweepPlan plan, std::span<SweepPage* const> pages, SweepClock& clock, CheckEnded checkEnded,
          SweepEnded sweepEnded);
    Sweep(const Sweep&) = delete;
    Sweep& operator=(const Sweep&) = delete;

    // Starts the first checks; the rest start as pages come free. With no
    // region, ends at once (from the clock, as every other ending).
    void start();

    bool ended() const { return ended_; }
    // Checks ended so far, second attempts included.
    std::size_t checksDone() const { return done_; }
    // Checks to make in all: one a region, and each second attempt once it is due.
    std::size_t checksPlanned() const { return plan_.regions.size() + retriesPlanned_; }
    // The last check of each region ended so far, in the order of the plan's regions.
    std::vector<RegionCheck> results() const;

private:
    struct Attempt {
        std::size_t position = 0;  // in plan_.regions
        int number = 1;
    };
    struct Slot {
        SweepPage* page = nullptr;
        std::uint64_t generation = 0;  // which check the page's answers belong to
        Attempt attempt{};
        double startedAt = 0;
        bool busy = false;
        bool loadFinished = false;  // the engine has told the load is over
        bool loadSeen = false;      // the check has gone on past its load
        std::optional<check::CheckSequence> sequence{};
    };

    void startWaiting();
    void begin(Slot& slot, Attempt attempt);
    // Carries out the slot's next step; each step's callback comes back here.
    void advance(Slot& slot);
    void awaitLoad(Slot& slot);
    void noteLoadFinished(Slot& slot);
    void seeLoad(Slot& slot);
    void finish(Slot& slot);
    void startRetries();
    std::int64_t elapsedMilliseconds(const Slot& slot) const;
    bool anyBusy() const;

    // Wraps a step so that it runs only while the slot's check is the same.
    template <typename... Args>
    std::function<void(Args...)> whileCurrent(Slot& slot, std::type_identity_t<std::function<void(Args...)>> step);

    const SweepPlan plan_;
    const check::CheckDeadline deadline_;
    SweepClock& clock_;
    CheckEnded checkEnded_;
    SweepEnded sweepEnded_;
    std::vector<Slot> slots_;
    std::vector<std::optional<RegionCheck>> results_;
    std::deque<Attempt> waiting_;
    std::vector<Attempt> retries_;
    std::size_t retriesPlanned_ = 0;
    // When the next check may start, on the clock, in seconds; none before the first.
    std::optional<double> nextStartAt_;
    std::size_t done_ = 0;
    bool ended_ = false;
};

}  // namespace csrc::sweep
