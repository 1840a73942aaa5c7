// SPDX-License-Identifier: MIT
#pragma once

// The list-item-selected events of the drop-down, delivered through the main
// loop: after the list has closed and its own handling has finished, one
// event per accepted item, never while a script waits for its answer.

#include <functional>

#include "platform/gtk/scheduled_call.hpp"
#include "platform/gtk/script_gate.hpp"

namespace csrc::ui::gtk {

class SelectionQueue {
public:
    // heldBack: whether events are dropped at this moment.
    SelectionQueue(platform::gtk::ScriptGate& gate, std::function<bool()> heldBack, std::function<void()> raise);
    SelectionQueue(const SelectionQueue&) = delete;
    SelectionQueue& operator=(const SelectionQueue&) = delete;

    void post();
    // Forgets what is posted: the drop-down has gone.
    void clear();

private:
    void arm();
    void deliverOne();

    platform::gtk::ScriptGate& gate_;
    std::function<bool()> heldBack_;
    std::function<void()> raise_;
    int posted_ = 0;
    platform::gtk::ScheduledCall delivery_;
    const platform::gtk::ScriptGate::Subscription resumeAfterScripts_;
};

}  // namespace csrc::ui::gtk
