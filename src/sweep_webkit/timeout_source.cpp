/*
 * Makes one delayed call through a GLib timeout: schedule first cancels a pending call, and
 * dispatch empties the object before calling, so that the call can schedule anew.
 */
#include "sweep_webkit/timeout_source.hpp"

#include <utility>

namespace csrc::sweep::webkit {

void TimeoutSource::schedule(std::uint32_t milliseconds, std::function<void()> call) {
    cancel();
    call_ = std::move(call);
    source_ = g_timeout_source_new(milliseconds);
    g_source_set_callback(source_, &TimeoutSource::dispatch, this, nullptr);
    g_source_attach(source_, nullptr);
}

void TimeoutSource::cancel() {
    if (source_ != nullptr) {
        g_source_destroy(source_);
        g_source_unref(std::exchange(source_, nullptr));
    }
    call_ = nullptr;
}

gboolean TimeoutSource::dispatch(gpointer self) {
    auto* const owner = static_cast<TimeoutSource*>(self);
    // The call may schedule again or destroy the owner.
    g_source_unref(std::exchange(owner->source_, nullptr));
    const std::function<void()> call = std::exchange(owner->call_, nullptr);
    if (call) {
        // The owner may be gone once this returns, so nothing after it reads the owner.
        call();
    }
    return G_SOURCE_REMOVE;
}

}  // namespace csrc::sweep::webkit
