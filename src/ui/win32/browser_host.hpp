// SPDX-License-Identifier: MIT
#pragma once

// The child window that 浏览器1 occupies: the engine's view fills it, and the
// focus it is given goes on to the view.

#include <windows.h>

#include "core/main_window_description.hpp"
#include "platform/win32/handles.hpp"

namespace csrc::ui::win32 {

platform::win32::WindowClass registerBrowserHostClass(HINSTANCE instance);

// A hidden child of the parent at the control's place; owned by the parent.
HWND createBrowserHost(HWND parent, HINSTANCE instance, const core::ControlDescription& control);

}  // namespace csrc::ui::win32
