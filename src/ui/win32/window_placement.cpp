// SPDX-License-Identifier: MIT
#include "ui/win32/window_placement.hpp"

#include <windows.h>

namespace csrc::ui::win32 {

// Passes the primary screen's full size in pixels, taskbar area included, to the shared centring
// rule.
core::WindowOrigin centredOnPrimaryScreen(int outerWidth, int outerHeight) {
    return core::centredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), outerWidth, outerHeight);
}

}  // namespace csrc::ui::win32
