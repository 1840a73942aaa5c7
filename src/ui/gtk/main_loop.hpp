// SPDX-License-Identifier: MIT
#pragma once

// The program's message loop over the thread's default GMainContext, and the
// quit request that only the loop itself takes.

#include <cstdint>
#include <functional>
#include <optional>

namespace csrc::ui::gtk {

class MainLoop {
public:
    // Sets the main-loop flag; returns at once when no window is open.
    // Otherwise runs until the quit request and returns its code.
    int run(const std::function<bool()>& windowOpen);

    bool started() const { return started_; }

    // Posts the quit request; it waits for run() to take it.
    void requestQuit(int code);

    // The code of the quit request that run() took, if it took one.
    std::optional<int> takenCode() const { return takenCode_; }

    // Handles what is ready now, without blocking and without taking the
    // quit request; bounded, so an ever-ready source cannot trap the caller.
    static void dispatchPending();

    // Blocks until something is handled or the time has passed.
    static void waitForEvents(std::uint32_t maxMilliseconds);

private:
    bool started_ = false;
    std::optional<int> requestedCode_;
    std::optional<int> takenCode_;
};

}  // namespace csrc::ui::gtk
