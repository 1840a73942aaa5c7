#include "sweep/sweep.hpp"

#include <utility>

#include "monitor/check_outcome.hpp"
#include "monitor/crash_recheck.hpp"
#include "monitor/page_scripts.hpp"
#include "monitor/region_directory.hpp"

namespace csrc::sweep {

Sweep::Sweep(SweepPlan plan, std::span<SweepPage* const> pages, SweepClock& clock, CheckEnded checkEnded,
             SweepEnded sweepEnded)
    : plan_{std::move(plan)},
      clock_{clock},
      checkEnded_{std::move(checkEnded)},
      sweepEnded_{std::move(sweepEnded)},
      results_(plan_.regions.size()) {
    for (SweepPage* const page : pages) {
        slots_.push_back(Slot{page});
    }
}

template <typename... Args>
std::function<void(Args...)> Sweep::whileCurrent(Slot& slot, std::type_identity_t<std::function<void(Args...)>> step) {
    return [&slot, generation = slot.generation, step = std::move(step)](Args... args) {
        if (slot.generation == generation) {
            step(std::forward<Args>(args)...);
        }
    };
}

void Sweep::start() {
    if (plan_.regions.empty()) {
        clock_.after(0, [this] { sweepEnded_(); });
        return;
    }
    for (Slot& slot : slots_) {
        startNext(slot);
    }
}

void Sweep::startNext(Slot& slot) {
    if (nextPosition_ == plan_.regions.size()) {
        return;
    }
    slot.position = nextPosition_++;
    slot.startedAt = clock_.seconds();
    slot.checkedOnceMore = false;
    startCheck(slot);
}

void Sweep::startCheck(Slot& slot) {
    ++slot.generation;
    slot.loadEnded = false;
    slot.reading = {};
    const monitor::RegionEntry& entry = monitor::regionDirectory[plan_.regions[slot.position]];
    // The bound ends the wait as if the page had finished; the check goes on
    // with whatever the page shows.
    clock_.after(plan_.loadBoundSeconds * 1000, whileCurrent<>(slot, [this, &slot] { loadEnded(slot, false); }));
    slot.page->load(monitor::regionAddress(plan_.siteHost, entry),
                    whileCurrent<>(slot, [this, &slot] { loadEnded(slot, true); }));
}

void Sweep::loadEnded(Slot& slot, bool finished) {
    if (slot.loadEnded) {
        return;
    }
    slot.loadEnded = true;
    runCleanup(slot, 0, finished);
}

void Sweep::runCleanup(Slot& slot, std::size_t statement, bool loadFinished) {
    if (statement == monitor::pageCleanupScripts.size()) {
        clock_.after(plan_.settleMilliseconds,
                     whileCurrent<>(slot, [this, &slot, loadFinished] { readPage(slot, loadFinished); }));
        return;
    }
    // A failing statement only answers its error text; the rest still run.
    slot.page->runScript(
        Text{monitor::pageCleanupScripts[statement]},
        whileCurrent<browser::ScriptResult>(slot, [this, &slot, statement, loadFinished](const browser::ScriptResult&) {
            runCleanup(slot, statement + 1, loadFinished);
        }));
}

void Sweep::readPage(Slot& slot, bool loadFinished) {
    const std::optional<std::string_view> script = slot.reading.nextScript();
    if (!script) {
        finish(slot, loadFinished);
        return;
    }
    slot.page->runScript(Text{*script}, whileCurrent<browser::ScriptResult>(
                                            slot, [this, &slot, loadFinished](const browser::ScriptResult& answer) {
                                                slot.reading.answered(answer);
                                                readPage(slot, loadFinished);
                                            }));
}

void Sweep::finish(Slot& slot, bool loadFinished) {
    const std::size_t index = plan_.regions[slot.position];
    const monitor::RegionEntry& entry = monitor::regionDirectory[index];
    const Text address = monitor::regionAddress(plan_.siteHost, entry);
    const monitor::CheckContext context{plan_.todayText, plan_.siteHost, plan_.loadBoundSeconds, address,
                                        plan_.originOf};
    const monitor::PageEvidence evidence =
        slot.reading.evidence(slot.page->loadReport(), loadFinished, slot.page->shownAddress());
    monitor::CheckOutcome outcome = monitor::classifyCheck(evidence, context);
    if (!slot.checkedOnceMore && monitor::checksOnceMoreAfter(outcome, evidence.load)) {
        slot.checkedOnceMore = true;
        startCheck(slot);
        return;
    }
    RegionCheck check{index,
                      Text{entry.displayName},
                      address,
                      std::move(outcome),
                      clock_.seconds() - slot.startedAt,
                      clock_.localTimestamp()};
    const std::size_t position = slot.position;
    results_[position] = std::move(check);
    ++done_;
    // Drop the slot's pending answers before the next check reuses the page.
    ++slot.generation;
    checkEnded_(*results_[position], done_);
    if (ended()) {
        sweepEnded_();
        return;
    }
    startNext(slot);
}

std::vector<RegionCheck> Sweep::results() const {
    std::vector<RegionCheck> ended;
    for (const std::optional<RegionCheck>& check : results_) {
        if (check) {
            ended.push_back(*check);
        }
    }
    return ended;
}

}  // namespace csrc::sweep
