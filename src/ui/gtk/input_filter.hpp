// SPDX-License-Identifier: MIT
#pragma once

// Every event of the program passes here before GTK sees it. While a script
// of the browser component runs, user input is kept back, in order, and
// handed to GTK once no script runs; keys that the window layer takes for
// itself go no further.

#include <gdk/gdk.h>

#include <deque>
#include <functional>
#include <memory>

#include "platform/gtk/scheduled_call.hpp"
#include "platform/gtk/script_gate.hpp"

namespace csrc::ui::gtk {

class InputFilter {
public:
    // True when the key was taken and must reach no widget.
    using KeyTaker = std::function<bool(const GdkEventKey&)>;

    InputFilter(platform::gtk::ScriptGate& gate, KeyTaker takeKey);
    InputFilter(const InputFilter&) = delete;
    InputFilter& operator=(const InputFilter&) = delete;
    ~InputFilter();

private:
    struct EventFree {
        void operator()(GdkEvent* event) const { gdk_event_free(event); }
    };
    using EventCopy = std::unique_ptr<GdkEvent, EventFree>;

    static void filter(GdkEvent* event, gpointer self);
    static bool isUserInput(const GdkEvent& event);
    void deliver(GdkEvent* event);
    void replayHeld();

    platform::gtk::ScriptGate& gate_;
    KeyTaker takeKey_;
    std::deque<EventCopy> held_;
    platform::gtk::ScheduledCall replay_;
    const platform::gtk::ScriptGate::Subscription replayAfterScripts_;
};

}  // namespace csrc::ui::gtk
