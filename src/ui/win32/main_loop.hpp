// SPDX-License-Identifier: MIT
#pragma once

// The window thread's message queue: the main loop, the bounded dispatch of
// what is pending, and the idle wait. Every message goes through the same
// handling: pre-translation first, then TranslateMessage and DispatchMessage.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace csrc::ui::win32 {

class MainLoop {
public:
    // Offered each message before it is translated; true when it was taken.
    using PreTranslate = std::function<bool(const MSG&)>;

    explicit MainLoop(PreTranslate preTranslate) : preTranslate_{std::move(preTranslate)} {}

    // Sets the main-loop flag; returns 0 at once when no window is open.
    // Otherwise runs until the quit request and returns its code.
    int run(const std::function<bool()>& windowOpen);

    bool started() const { return started_; }

    // The code of the quit request that run() took, if it took one.
    std::optional<int> takenCode() const { return takenCode_; }

    // Handles what is in the queue now without waiting; a quit request stays
    // in the queue for run(). Bounded, so a flood cannot trap the caller.
    void dispatchPending();

    // Blocks until input arrives or the time has passed.
    static void waitForEvents(std::uint32_t maxMilliseconds);

private:
    void handle(MSG& message);

    PreTranslate preTranslate_;
    bool started_ = false;
    std::optional<int> takenCode_;
};

}  // namespace csrc::ui::win32
