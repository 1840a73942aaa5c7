// SPDX-License-Identifier: MIT
#include "ui/gtk/input_filter.hpp"

#include <gtk/gtk.h>

#include <utility>

namespace csrc::ui::gtk {

// Makes this object GDK's event handler, so events pass through filter() before GTK acts on them.
// User input that arrives while the gate reports a running script is copied into held_; the gate's
// callback then schedules replayHeld(), which sends one held event per pass through deliver(), the
// same exit that unheld events take. GDK keeps only a bare pointer to this object, so the
// destructor must put a plain handler back.
InputFilter::InputFilter(platform::gtk::ScriptGate& gate, KeyTaker takeKey)
    : gate_{gate}, takeKey_{std::move(takeKey)}, replayAfterScripts_{gate_.onScriptsEnded([this] {
          if (!held_.empty()) {
              // Ahead of new events from the display, which queue behind.
              replay_.schedule(G_PRIORITY_HIGH, [this] { replayHeld(); });
          }
      })} {
    gdk_event_handler_set(&InputFilter::filter, this, nullptr);
}

InputFilter::~InputFilter() {
    // Back to GTK's own handling.
    gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
}

void InputFilter::filter(GdkEvent* event, gpointer self) {
    auto* const filter = static_cast<InputFilter*>(self);
    // Once something is held, later input waits behind it to keep the order.
    if (isUserInput(*event) && (filter->gate_.scriptRunning() || !filter->held_.empty())) {
        // GDK frees its event once the handler returns, so the queue needs a copy of its own.
        filter->held_.emplace_back(gdk_event_copy(event));
        // While a script runs, nothing is scheduled here, because the gate's callback does it when
        // scripts end.
        if (!filter->gate_.scriptRunning() && !filter->replay_.pending()) {
            filter->replay_.schedule(G_PRIORITY_HIGH, [filter] { filter->replayHeld(); });
        }
        return;
    }
    filter->deliver(event);
}

void InputFilter::deliver(GdkEvent* event) {
    if ((event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE) && takeKey_(event->key)) {
        return;
    }
    gtk_main_do_event(event);
}

void InputFilter::replayHeld() {
    // One event per pass: its handling may start a script, which holds the
    // rest back again.
    if (gate_.scriptRunning() || held_.empty()) {
        return;
    }
    const EventCopy event = std::move(held_.front());
    held_.pop_front();
    // Scheduled before the delivery, so the rest can go on even if this event's handler runs a
    // main loop of its own.
    if (!held_.empty()) {
        replay_.schedule(G_PRIORITY_HIGH, [this] { replayHeld(); });
    }
    deliver(event.get());
}

// A request to close the window waits like a key press; types not listed, such as exposes, pass
// even while input is held.
bool InputFilter::isUserInput(const GdkEvent& event) {
    switch (event.type) {
        case GDK_DELETE:
        case GDK_KEY_PRESS:
        case GDK_KEY_RELEASE:
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
        case GDK_MOTION_NOTIFY:
        case GDK_SCROLL:
        case GDK_ENTER_NOTIFY:
        case GDK_LEAVE_NOTIFY:
        case GDK_PROXIMITY_IN:
        case GDK_PROXIMITY_OUT:
        case GDK_TOUCH_BEGIN:
        case GDK_TOUCH_UPDATE:
        case GDK_TOUCH_END:
        case GDK_TOUCH_CANCEL:
        case GDK_TOUCHPAD_SWIPE:
        case GDK_TOUCHPAD_PINCH:
        case GDK_PAD_BUTTON_PRESS:
        case GDK_PAD_BUTTON_RELEASE:
        case GDK_PAD_RING:
        case GDK_PAD_STRIP:
            return true;
        default:
            return false;
    }
}

}  // namespace csrc::ui::gtk
