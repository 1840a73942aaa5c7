// SPDX-License-Identifier: MIT
#include "sweep/sweep.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "monitor/check_outcome.hpp"
#include "monitor/crash_recheck.hpp"
#include "monitor/page_scripts.hpp"
#include "monitor/region_directory.hpp"

namespace csrc::sweep {

namespace {

constexpr std::size_t cleanupCount = monitor::pageCleanupScripts.size();

}  // namespace

Sweep::Sweep(SweepPlan plan, std::span<SweepPage* const> pages, SweepClock& clock, CheckEnded checkEnded,
             SweepEnded sweepEnded)
    : plan_{std::move(plan)},
      deadline_{plan_.loadBoundSeconds},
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

std::int64_t Sweep::elapsedMilliseconds(const Slot& slot) const {
    return std::llround((clock_.seconds() - slot.startedAt) * 1000.0);
}

bool Sweep::anyBusy() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.busy; });
}

void Sweep::start() {
    if (plan_.regions.empty()) {
        clock_.after(0, [this] {
            ended_ = true;
            sweepEnded_();
        });
        return;
    }
    for (std::size_t position = 0; position < plan_.regions.size(); ++position) {
        waiting_.push_back({position, 1});
    }
    startWaiting();
}

void Sweep::startWaiting() {
    for (Slot& slot : slots_) {
        if (waiting_.empty()) {
            return;
        }
        if (slot.busy) {
            continue;
        }
        // The slot is this attempt's from now on, also while it waits its turn.
        slot.busy = true;
        ++slot.generation;
        const Attempt attempt = waiting_.front();
        waiting_.pop_front();
        const double now = clock_.seconds();
        const double at = nextStartAt_ ? std::max(now, *nextStartAt_) : now;
        nextStartAt_ = at + plan_.startSpacing / 1000.0;
        const auto delay = static_cast<std::int32_t>(std::llround((at - now) * 1000.0));
        if (delay <= 0) {
            begin(slot, attempt);
        } else {
            clock_.after(delay, whileCurrent<>(slot, [this, &slot, attempt] { begin(slot, attempt); }));
        }
    }
}

void Sweep::begin(Slot& slot, Attempt attempt) {
    slot.attempt = attempt;
    slot.startedAt = clock_.seconds();
    slot.loadFinished = false;
    slot.loadSeen = false;
    slot.reading = {};
    const monitor::RegionEntry& entry = monitor::regionDirectory[plan_.regions[attempt.position]];
    // The window's poll sees the bound at its first look past it and then
    // checks whatever the page shows.
    clock_.after(static_cast<std::int32_t>(monitor::loadSeenAfter(deadline_.loadBound())),
                 whileCurrent<>(slot, [this, &slot] { seeLoad(slot); }));
    slot.page->load(monitor::regionAddress(plan_.siteHost, entry),
                    whileCurrent<>(slot, [this, &slot] { noteLoadFinished(slot); }));
}

void Sweep::noteLoadFinished(Slot& slot) {
    if (slot.loadSeen) {
        return;
    }
    slot.loadFinished = true;
    // The settle delay starts where the window's starts: once its poll, which
    // looks every 501 ms, has seen the load.
    const std::int64_t elapsed = elapsedMilliseconds(slot);
    clock_.after(static_cast<std::int32_t>(monitor::loadSeenAfter(elapsed) - elapsed),
                 whileCurrent<>(slot, [this, &slot] { seeLoad(slot); }));
}

void Sweep::seeLoad(Slot& slot) {
    if (slot.loadSeen) {
        return;
    }
    slot.loadSeen = true;
    runCleanup(slot, 0);
}

void Sweep::runCleanup(Slot& slot, std::size_t statement) {
    if (statement == cleanupCount) {
        // As long as the window's settle wait lasts.
        clock_.after(static_cast<std::int32_t>(monitor::windowWaitLasts(plan_.settleMilliseconds)),
                     whileCurrent<>(slot, [this, &slot] { readPage(slot); }));
        return;
    }
    const std::chrono::milliseconds limit = deadline_.nextStatementLimit(
        elapsedMilliseconds(slot), cleanupCount - statement + monitor::PageReading::scriptCount,
        plan_.settleMilliseconds);
    // A failing statement only answers its error text; the rest still run.
    slot.page->runScript(core::Text{monitor::pageCleanupScripts[statement]}, limit,
                         whileCurrent<core::ScriptResult>(slot, [this, &slot, statement](const core::ScriptResult&) {
                             runCleanup(slot, statement + 1);
                         }));
}

void Sweep::readPage(Slot& slot) {
    const std::optional<std::string_view> script = slot.reading.nextScript();
    if (!script) {
        finish(slot);
        return;
    }
    const std::chrono::milliseconds limit =
        deadline_.nextStatementLimit(elapsedMilliseconds(slot), slot.reading.scriptsLeft(), 0);
    slot.page->runScript(core::Text{*script}, limit,
                         whileCurrent<core::ScriptResult>(slot, [this, &slot](const core::ScriptResult& answer) {
                             slot.reading.answered(answer);
                             readPage(slot);
                         }));
}

void Sweep::finish(Slot& slot) {
    const Attempt attempt = slot.attempt;
    const std::size_t index = plan_.regions[attempt.position];
    const monitor::RegionEntry& entry = monitor::regionDirectory[index];
    const core::Text address = monitor::regionAddress(plan_.siteHost, entry);
    const monitor::CheckContext context{plan_.todayText, plan_.siteHost, plan_.loadBoundSeconds, address,
                                        plan_.originOf};
    const monitor::PageEvidence evidence =
        slot.reading.evidence(slot.page->loadReport(), slot.loadFinished, slot.page->shownAddress());
    monitor::CheckOutcome outcome = monitor::classifyCheck(evidence, context);
    // A throttled answer, or a page whose process crashed (a screen reader
    // reading it as it changed), is tried once more.
    const bool again = attempt.number < maximumAttempts &&
                       (looksThrottled(evidence, outcome) || monitor::checksOnceMoreAfter(outcome, evidence.load));
    RegionCheck check{index,
                      core::Text{entry.displayName},
                      address,
                      std::move(outcome),
                      static_cast<double>(elapsedMilliseconds(slot)) / 1000.0,
                      clock_.localTimestamp(),
                      attempt.number,
                      again,
                      evidence.load};
    if (again) {
        retries_.push_back({attempt.position, attempt.number + 1});
        ++retriesPlanned_;
    }
    results_[attempt.position] = std::move(check);
    ++done_;
    // Drop the slot's pending answers before the next check reuses the page.
    ++slot.generation;
    slot.busy = false;
    checkEnded_(*results_[attempt.position], done_);

    if (!waiting_.empty()) {
        startWaiting();
        return;
    }
    if (anyBusy()) {
        return;
    }
    if (!retries_.empty()) {
        // No page of the sweep loads during the pause.
        clock_.after(plan_.retryPause, [this] { startRetries(); });
        return;
    }
    ended_ = true;
    sweepEnded_();
}

void Sweep::startRetries() {
    std::sort(retries_.begin(), retries_.end(),
              [](const Attempt& a, const Attempt& b) { return a.position < b.position; });
    waiting_.assign(retries_.begin(), retries_.end());
    retries_.clear();
    startWaiting();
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
