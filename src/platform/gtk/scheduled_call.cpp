// SPDX-License-Identifier: MIT
#include "platform/gtk/scheduled_call.hpp"

#include <utility>

namespace csrc::platform::gtk {

ScheduledCall::~ScheduledCall() { cancel(); }

void ScheduledCall::schedule(int priority, std::function<void()> call) {
    GSource* const source = g_idle_source_new();
    g_source_set_priority(source, priority);
    attach(source, std::move(call));
}

void ScheduledCall::scheduleAfter(std::uint32_t milliseconds, std::function<void()> call) {
    attach(g_timeout_source_new(milliseconds), std::move(call));
}

void ScheduledCall::attach(GSource* source, std::function<void()> call) {
    cancel();
    call_ = std::move(call);
    source_ = source;
    g_source_set_callback(source_, &ScheduledCall::dispatch, this, nullptr);
    g_source_attach(source_, nullptr);
}

void ScheduledCall::cancel() {
    if (source_ != nullptr) {
        g_source_destroy(source_);
        g_source_unref(std::exchange(source_, nullptr));
    }
    call_ = nullptr;
}

gboolean ScheduledCall::dispatch(gpointer self) {
    auto* const owner = static_cast<ScheduledCall*>(self);
    // Forget the source before calling: the call may schedule again (a fresh
    // source, which can run inside a nested wait of this call) or destroy the
    // owner. GLib keeps the dispatched source alive until we return.
    g_source_unref(std::exchange(owner->source_, nullptr));
    const std::function<void()> call = std::exchange(owner->call_, nullptr);
    if (call) {
        call();
    }
    return G_SOURCE_REMOVE;
}

}  // namespace csrc::platform::gtk
