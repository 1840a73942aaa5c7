// SPDX-License-Identifier: MIT
#include "sweep/sweep.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "check/region_directory.hpp"

namespace csrc::sweep {

// Runs the checks of a plan as a state machine that moves on only in callbacks from the clock and
// the pages. start queues one attempt a region, startWaiting gives attempts to free slots, and
// advance carries out one step at a time until finish stores the result and picks what comes next.
// Attempts worth repeating gather in retries_ and run after the rest have ended. Callbacks hold
// references to slots, so slots_ must not grow once this constructor has filled it. No lock guards
// the shared state, so the callbacks must not run at the same time.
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
    // The generation is copied when the step is wrapped and compared when it is called: a step
    // wrapped at generation 3 does nothing once finish has raised the slot to 4.
    return [&slot, generation = slot.generation, step = std::move(step)](Args... args) {
        if (slot.generation == generation) {
            step(std::forward<Args>(args)...);
        }
    };
}

std::int64_t Sweep::elapsedMilliseconds(const Slot& slot) const {
    return std::llround((clock_.seconds() - slot.startedAt) * 1000.0);
}

// A slot that has an attempt but still waits for its start time counts as busy.
bool Sweep::anyBusy() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.busy; });
}

void Sweep::start() {
    // Going through the clock keeps sweepEnded_ from being called inside start().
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
        // Must come before whileCurrent below, which copies the generation as it then stands.
        ++slot.generation;
        const Attempt attempt = waiting_.front();
        waiting_.pop_front();
        const double now = clock_.seconds();
        // With a spacing of 300 and two free slots at second 10.0, the first starts at once and
        // sets nextStartAt_ to 10.3; the second gets 10.3, a delay of 300 ms, and sets 10.6.
        // Taking the later of the two times means that a quiet stretch does not save up starts for
        // a burst.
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
    // Both flags still tell of the slot's previous check, and a loadSeen left true would make
    // seeLoad return without going on.
    slot.loadFinished = false;
    slot.loadSeen = false;
    slot.sequence.emplace(deadline_, attempt.number == 1 ? check::CheckSequence::Attempt::first
                                                         : check::CheckSequence::Attempt::onceMore);
    advance(slot);
    // Its load has started: the next one, when a region waits for it, need
    // not wait for the engine to start a page's process.
    if (!waiting_.empty()) {
        slot.page->prepareNextLoad();
    }
}

void Sweep::advance(Slot& slot) {
    const check::CheckStep step =
        slot.sequence->next(elapsedMilliseconds(slot), plan_.settleMilliseconds, slot.page->loadReport().data);
    switch (step.kind) {
        case check::CheckStep::Kind::awaitLoad:
            awaitLoad(slot);
            return;
        case check::CheckStep::Kind::runScript:
            slot.page->runScript(
                core::Text{step.script}, step.answerLimit,
                whileCurrent<core::ScriptResult>(slot, [this, &slot](const core::ScriptResult& answer) {
                    slot.sequence->answered(answer);
                    advance(slot);
                }));
            return;
        case check::CheckStep::Kind::wait:
            clock_.after(static_cast<std::int32_t>(check::windowWaitLasts(step.milliseconds)),
                         whileCurrent<>(slot, [this, &slot] {
                             slot.sequence->waited();
                             advance(slot);
                         }));
            return;
        case check::CheckStep::Kind::judge:
            finish(slot);
            return;
    }
}

// Two timers can end the wait, the bound's and the one noteLoadFinished sets. Both belong to the
// same generation, so whileCurrent lets both through, and loadSeen makes the second do nothing.
void Sweep::awaitLoad(Slot& slot) {
    const check::RegionEntry& entry = check::regionDirectory[plan_.regions[slot.attempt.position]];
    // The window's poll sees the bound at its first look past it and then
    // checks whatever the page shows.
    clock_.after(static_cast<std::int32_t>(check::loadSeenAfter(deadline_.loadBound())),
                 whileCurrent<>(slot, [this, &slot] { seeLoad(slot); }));
    slot.page->load(check::regionAddress(plan_.siteHost, entry),
                    whileCurrent<>(slot, [this, &slot] { noteLoadFinished(slot); }));
}

void Sweep::noteLoadFinished(Slot& slot) {
    if (slot.loadSeen) {
        return;
    }
    // Set now rather than when the load is seen: should the bound's timer fire first, seeLoad
    // still tells the sequence that the load had finished.
    slot.loadFinished = true;
    // The settle delay starts where the window's starts: once its poll, which
    // looks every 501 ms, has seen the load.
    const std::int64_t elapsed = elapsedMilliseconds(slot);
    clock_.after(static_cast<std::int32_t>(check::loadSeenAfter(elapsed) - elapsed),
                 whileCurrent<>(slot, [this, &slot] { seeLoad(slot); }));
}

void Sweep::seeLoad(Slot& slot) {
    if (slot.loadSeen) {
        return;
    }
    slot.loadSeen = true;
    slot.sequence->loadEnded(slot.loadFinished);
    advance(slot);
}

void Sweep::finish(Slot& slot) {
    const Attempt attempt = slot.attempt;
    const std::size_t index = plan_.regions[attempt.position];
    const check::RegionEntry& entry = check::regionDirectory[index];
    const core::Text address = check::regionAddress(plan_.siteHost, entry);
    const check::CheckContext context{plan_.todayText, plan_.siteHost, plan_.loadBoundSeconds, address, plan_.originOf};
    check::CheckVerdict verdict = slot.sequence->judge(slot.page->loadReport(), slot.page->shownAddress(), context);
    // A throttled answer, or a page whose process crashed (a screen reader
    // reading it as it changed), is tried once more.
    const bool again =
        attempt.number < maximumAttempts && (looksThrottled(verdict.evidence, verdict.outcome) || verdict.onceMore);
    // The outcome and parts of the evidence are moved out here, so the choice to try again has to
    // be made before this.
    RegionCheck check{index,
                      core::Text{entry.displayName},
                      address,
                      std::move(verdict.outcome),
                      static_cast<double>(elapsedMilliseconds(slot)) / 1000.0,
                      clock_.localTimestamp(),
                      attempt.number,
                      again,
                      std::move(verdict.evidence.load),
                      std::nullopt,
                      std::move(verdict.evidence.shownAddress)};
    if (again) {
        // Counted before checkEnded_ is called, so that checksPlanned() already includes the
        // second attempt there.
        retries_.push_back({attempt.position, attempt.number + 1});
        ++retriesPlanned_;
    }
    // A second attempt overwrites the first in the same place, while done_ counts both.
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
    // The last busy slot to finish comes past this point and starts the retries or ends the sweep.
    if (anyBusy()) {
        return;
    }
    if (!retries_.empty()) {
        // No page of the sweep loads during the pause.
        clock_.after(plan_.retryPause, [this] { startRetries(); });
        return;
    }
    // Set before the call, so that ended() is already true inside sweepEnded_.
    ended_ = true;
    sweepEnded_();
}

// Retries were gathered in the order their checks ended and are put back in the plan's order. The
// list is emptied so that the finish of the last retry finds it empty and ends the sweep.
void Sweep::startRetries() {
    std::sort(retries_.begin(), retries_.end(),
              [](const Attempt& a, const Attempt& b) { return a.position < b.position; });
    waiting_.assign(retries_.begin(), retries_.end());
    retries_.clear();
    startWaiting();
}

// Regions without a result yet are left out, so a place in this list need not be a position in the
// plan. A region due for a retry shows its first attempt until the second ends.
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
