// SPDX-License-Identifier: MIT
#pragma once

// The event hold-back every window layer applies: while it is set, an event of
// MainWindow or its controls is dropped, not deferred. It is set while the
// window is being created and again, for good, once the program ends.

#include <functional>

namespace csrc::core {

class EventGate {
public:
    void holdBack() { held_ = true; }
    void release() {
        if (!ended_) held_ = false;
    }
    void holdForGood() { held_ = ended_ = true; }
    bool isHeld() const { return held_; }

    // Calls the handler at once unless events are held back; an unbound event
    // does nothing.
    void raise(const std::function<void()>& handler) const {
        if (!held_ && handler) handler();
    }

private:
    bool held_ = false;
    bool ended_ = false;
};

}  // namespace csrc::core
