// SPDX-License-Identifier: MIT
#include "ui/gtk/main_loop.hpp"

#include <glib.h>

namespace csrc::ui::gtk {

namespace {

constexpr int maxIterationsPerPass = 1000;

gboolean wakeUp(gpointer) { return G_SOURCE_REMOVE; }

}  // namespace

int MainLoop::run(const std::function<bool()>& windowOpen) {
    started_ = true;
    if (!windowOpen()) {
        return 0;
    }
    while (!requestedCode_.has_value()) {
        g_main_context_iteration(nullptr, TRUE);
    }
    takenCode_ = requestedCode_;
    requestedCode_.reset();
    return *takenCode_;
}

void MainLoop::requestQuit(int code) { requestedCode_ = code; }

void MainLoop::dispatchPending() {
    for (int i = 0; i < maxIterationsPerPass && g_main_context_pending(nullptr); ++i) {
        g_main_context_iteration(nullptr, FALSE);
    }
}

void MainLoop::waitForEvents(std::uint32_t maxMilliseconds) {
    // A timeout source bounds the blocking iteration; it is removed again in
    // case something else woke the loop first.
    GSource* const timeout = g_timeout_source_new(maxMilliseconds);
    g_source_set_callback(timeout, &wakeUp, nullptr, nullptr);
    g_source_attach(timeout, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    g_source_destroy(timeout);
    g_source_unref(timeout);
}

}  // namespace csrc::ui::gtk
