// SPDX-License-Identifier: MIT
#include "platform/gtk/script_gate.hpp"

#include <utility>
#include <vector>

namespace csrc::platform::gtk {

ScriptGate::Subscription ScriptGate::onScriptsEnded(std::function<void()> listener) {
    // Ids are not reused, so a Subscription that goes late cannot erase another's listener.
    const std::uint64_t id = nextId_++;
    listeners_.emplace(id, std::move(listener));
    return Subscription{*this, id};
}

void ScriptGate::leave() {
    // Scripts may nest; only the end of the outermost one is reported.
    if (--depth_ > 0) {
        return;
    }
    // A listener may subscribe or unsubscribe; call a snapshot.
    std::vector<std::function<void()>> calls;
    calls.reserve(listeners_.size());
    for (const auto& [id, listener] : listeners_) {
        // Copied, so a listener unsubscribed during the round is still called in it.
        calls.push_back(listener);
    }
    for (const auto& call : calls) {
        call();
    }
}

}  // namespace csrc::platform::gtk
