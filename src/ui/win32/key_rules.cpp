#include "ui/win32/key_rules.hpp"

namespace csrc::win32 {

KeyAction keyAction(UINT message, WPARAM virtualKey, Modifiers held) {
    const bool press = message == WM_KEYDOWN;
    const bool release = message == WM_KEYUP;
    if (!press && !release) {
        return KeyAction::none;  // with Alt held a key comes as WM_SYSKEYDOWN: never ours
    }
    const bool bare = !held.control && !held.shift && !held.alt;
    const bool shiftOnly = held.shift && !held.control && !held.alt;
    KeyAction action = KeyAction::none;
    if (virtualKey == VK_TAB && bare) {
        action = KeyAction::focusNext;
    } else if (virtualKey == VK_TAB && shiftOnly) {
        action = KeyAction::focusPrevious;
    } else if (virtualKey == VK_ESCAPE && bare) {
        action = KeyAction::close;
    }
    if (action != KeyAction::none && release) {
        return KeyAction::swallow;
    }
    return action;
}

Modifiers heldModifiers() {
    return {GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0};
}

}  // namespace csrc::win32
