// SPDX-License-Identifier: MIT
#include "ui/win32/window_placement.hpp"

#include <windows.h>

namespace csrc::win32 {

ui::WindowOrigin centredOnPrimaryScreen(int outerWidth, int outerHeight) {
    return ui::centredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), outerWidth, outerHeight);
}

}  // namespace csrc::win32
