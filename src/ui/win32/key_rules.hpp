// SPDX-License-Identifier: MIT
#pragma once

// The Win32 side of MainWindow's keys: a key message and the modifiers held,
// mapped onto the rules every window layer shares.

#include <windows.h>

#include "core/window_rules.hpp"

namespace csrc::ui::win32 {

// What a key message does. With Alt held a key comes as WM_SYSKEYDOWN, which
// is never MainWindow's.
core::KeyAction keyAction(UINT message, WPARAM virtualKey, core::HeldModifiers held);

// The modifiers held now, as the message being handled saw them.
core::HeldModifiers heldModifiers();

}  // namespace csrc::ui::win32
