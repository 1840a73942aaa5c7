// SPDX-License-Identifier: MIT
#pragma once

// A GLib main loop of the program's own, unreferenced when it goes.

#include <glib.h>

#include <memory>

namespace csrc::sweep_webkit {

struct MainLoopUnref {
    void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};
using MainLoop = std::unique_ptr<GMainLoop, MainLoopUnref>;

inline MainLoop newMainLoop() { return MainLoop{g_main_loop_new(nullptr, FALSE)}; }

}  // namespace csrc::sweep_webkit
