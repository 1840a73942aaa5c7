// SPDX-License-Identifier: MIT
#include "ui/win32/key_rules.hpp"

namespace csrc::ui::win32 {

// Translates Win32 key input for the shared key rules: only WM_KEYDOWN and WM_KEYUP are
// considered, and keys other than Tab and Escape are passed on as one kind, so the decision itself
// is made in the shared rule.
core::KeyAction keyAction(UINT message, WPARAM virtualKey, core::HeldModifiers held) {
    if (message != WM_KEYDOWN && message != WM_KEYUP) {
        return core::KeyAction::none;
    }
    const core::Key key = virtualKey == VK_TAB      ? core::Key::tab
                          : virtualKey == VK_ESCAPE ? core::Key::escape
                                                    : core::Key::other;
    return core::mainWindowKeyAction(key, message == WM_KEYDOWN ? core::KeyPhase::press : core::KeyPhase::release,
                                     held);
}

core::HeldModifiers heldModifiers() {
    // GetKeyState returns a negative value while a key is down; its low bit is only the toggle
    // state.
    return {GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0};
}

}  // namespace csrc::ui::win32
