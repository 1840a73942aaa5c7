// SPDX-License-Identifier: MIT
#pragma once

// Whether the page last written to the control has finished loading. The
// engine still reports on the load that a new address interrupts (its
// cancellation and its end arrive after the write), so an end only counts
// once a load has started since the write and the engine has nothing more
// pending.

namespace csrc::browser::webkit {

class LoadTracker {
public:
    // Nothing written yet: nothing is loading.
    bool completed() const { return phase_ == Phase::completed; }

    // Between a write and the start of its load, the engine's reports are
    // about the load the write interrupted.
    bool awaitingStart() const { return phase_ == Phase::awaitingStart; }

    void addressWritten() { phase_ = Phase::awaitingStart; }

    void loadStarted() {
        if (phase_ == Phase::awaitingStart) {
            phase_ = Phase::loading;
        }
    }

    // A finished or failed load. engineStillLoading: the engine has another
    // load pending or under way (the one written after it).
    void loadEnded(bool engineStillLoading) {
        if (phase_ == Phase::loading && !engineStillLoading) {
            phase_ = Phase::completed;
        }
    }

    // The engine's process has gone: nothing will load any more, so a poll
    // must end.
    void engineStopped() { phase_ = Phase::completed; }

private:
    enum class Phase { awaitingStart, loading, completed };
    Phase phase_ = Phase::completed;
};

}  // namespace csrc::browser::webkit
