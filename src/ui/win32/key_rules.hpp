// SPDX-License-Identifier: MIT
#pragma once

// The Win32 side of MainWindow's keys: a key message and the modifiers held,
// mapped onto the rules every window layer shares.

#include <windows.h>

#include "core/window_rules.hpp"

namespace csrc::win32 {

// What a key message does. With Alt held a key comes as WM_SYSKEYDOWN, which
// is never MainWindow's.
ui::KeyAction keyAction(UINT message, WPARAM virtualKey, ui::HeldModifiers held);

// The modifiers held now, as the message being handled saw them.
ui::HeldModifiers heldModifiers();

}  // namespace csrc::win32
