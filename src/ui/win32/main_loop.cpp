// SPDX-License-Identifier: MIT
#include "ui/win32/main_loop.hpp"

namespace csrc::ui::win32 {

namespace {

// Pumps the thread's messages in two ways that share handle: run blocks until the quit request and
// keeps its code, while dispatchPending takes what is queued, at most this many messages a pass. A
// message taken by the pre-translation goes no further in either. waitForEvents removes nothing
// from the queue.
constexpr int maxMessagesPerPass = 1000;

}  // namespace

int MainLoop::run(const std::function<bool()>& windowOpen) {
    started_ = true;
    if (!windowOpen()) {
        return 0;
    }
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            takenCode_ = static_cast<int>(message.wParam);
            return *takenCode_;
        }
        if (got == -1) {
            return 0;  // the queue is broken; nothing more can arrive
        }
        handle(message);
    }
}

void MainLoop::dispatchPending() {
    MSG message{};
    for (int i = 0; i < maxMessagesPerPass && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (message.message == WM_QUIT) {
            // Not ours to take: put it back for the main loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            // Going on could fetch the same quit request again.
            return;
        }
        handle(message);
    }
}

void MainLoop::waitForEvents(std::uint32_t maxMilliseconds) {
    // MWMO_INPUTAVAILABLE makes the wait end also for input that was seen earlier but is still
    // queued.
    MsgWaitForMultipleObjectsEx(0, nullptr, maxMilliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void MainLoop::handle(MSG& message) {
    if (preTranslate_ && preTranslate_(message)) {
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace csrc::ui::win32
