// SPDX-License-Identifier: MIT
#include "ui/gtk/selection_queue.hpp"

#include <utility>

namespace csrc::ui::gtk {

SelectionQueue::SelectionQueue(platform::gtk::ScriptGate& gate, std::function<bool()> heldBack,
                               std::function<void()> raise)
    : gate_{gate},
      heldBack_{std::move(heldBack)},
      raise_{std::move(raise)},
      resumeAfterScripts_{gate_.onScriptsEnded([this] { arm(); })} {}

void SelectionQueue::post() {
    if (heldBack_()) {
        return;
    }
    ++posted_;
    arm();
}

void SelectionQueue::clear() {
    posted_ = 0;
    delivery_.cancel();
}

void SelectionQueue::arm() {
    if (posted_ > 0 && !delivery_.pending()) {
        delivery_.schedule(G_PRIORITY_DEFAULT_IDLE, [this] { deliverOne(); });
    }
}

void SelectionQueue::deliverOne() {
    if (posted_ == 0 || gate_.scriptRunning()) {
        return;  // resumed when the script has ended
    }
    --posted_;
    // The next one is armed before this one runs, on a fresh source, so that
    // it can run nested inside a wait of this handler.
    arm();
    if (!heldBack_()) {
        raise_();
    }
}

}  // namespace csrc::ui::gtk
