// SPDX-License-Identifier: MIT
#include "ui/win32/key_rules.hpp"

namespace csrc::win32 {

ui::KeyAction keyAction(UINT message, WPARAM virtualKey, ui::HeldModifiers held) {
    if (message != WM_KEYDOWN && message != WM_KEYUP) {
        return ui::KeyAction::none;
    }
    const ui::Key key = virtualKey == VK_TAB      ? ui::Key::tab
                        : virtualKey == VK_ESCAPE ? ui::Key::escape
                                                  : ui::Key::other;
    return ui::mainWindowKeyAction(key, message == WM_KEYDOWN ? ui::KeyPhase::press : ui::KeyPhase::release, held);
}

ui::HeldModifiers heldModifiers() {
    return {GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0};
}

}  // namespace csrc::win32
