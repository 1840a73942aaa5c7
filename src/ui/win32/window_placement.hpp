// SPDX-License-Identifier: MIT
#pragma once

// Where MainWindow's outer rectangle starts on Windows: centred on the
// primary screen by the shared rule.

#include "core/window_rules.hpp"

namespace csrc::ui::win32 {

// The primary screen: SM_CXSCREEN and SM_CYSCREEN.
core::WindowOrigin centredOnPrimaryScreen(int outerWidth, int outerHeight);

}  // namespace csrc::ui::win32
