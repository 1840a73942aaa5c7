#pragma once

// Checks a list of regions with the steps of a check in the window: load the
// address within the loading bound, run the clean-up statements, wait the
// settle delay, run the date query and classify what it gave. Up to one check
// a page runs at once; results are kept in the order of the list.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "core/browser_component.hpp"
#include "core/text.hpp"
#include "monitor/page_reading.hpp"
#include "sweep/region_check.hpp"
#include "sweep/sweep_page.hpp"

namespace csrc::sweep {

struct SweepPlan {
    std::vector<std::size_t> regions;  // directory indices, in directory order
    Text siteHost;
    // The browser component's reading of an address's origin.
    std::function<std::optional<browser::Origin>(const Text& address)> originOf;
    Text todayText;
    std::int32_t settleMilliseconds = 0;  // as the options give it
    int loadBoundSeconds = 30;            // from writing the address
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

    bool ended() const { return done_ == plan_.regions.size(); }
    std::size_t checksDone() const { return done_; }
    // The checks ended so far, in the order of the plan's regions.
    std::vector<RegionCheck> results() const;

private:
    struct Slot {
        SweepPage* page = nullptr;
        std::uint64_t generation = 0;  // which check the page's answers belong to
        std::size_t position = 0;      // in plan_.regions
        double startedAt = 0;
        bool loadEnded = false;
        // Made once more after the page's process crashed under it.
        bool checkedOnceMore = false;
        monitor::PageReading reading{};
    };

    void startNext(Slot& slot);
    // The check of the slot's region, from writing its address.
    void startCheck(Slot& slot);
    void loadEnded(Slot& slot, bool finished);
    void runCleanup(Slot& slot, std::size_t statement, bool loadFinished);
    void readPage(Slot& slot, bool loadFinished);
    void finish(Slot& slot, bool loadFinished);

    // Wraps a step so that it runs only while the slot's check is the same.
    template <typename... Args>
    std::function<void(Args...)> whileCurrent(Slot& slot, std::type_identity_t<std::function<void(Args...)>> step);

    const SweepPlan plan_;
    SweepClock& clock_;
    CheckEnded checkEnded_;
    SweepEnded sweepEnded_;
    std::vector<Slot> slots_;
    std::vector<std::optional<RegionCheck>> results_;
    std::size_t nextPosition_ = 0;
    std::size_t done_ = 0;
};

}  // namespace csrc::sweep
