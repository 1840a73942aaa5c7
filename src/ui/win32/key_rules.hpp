#pragma once

// The keys MainWindow takes before any of its controls, whichever has the
// focus: Tab and Shift+Tab move the focus, Esc closes the window.

#include <windows.h>

namespace csrc::win32 {

enum class KeyAction { none, focusNext, focusPrevious, close, swallow };

struct Modifiers {
    bool control;
    bool shift;
    bool alt;
};

// What a key message does. The release of a key whose press was taken is
// swallowed as well, so the control never sees half a key stroke.
KeyAction keyAction(UINT message, WPARAM virtualKey, Modifiers held);

// The modifiers held now, as the message being handled saw them.
Modifiers heldModifiers();

}  // namespace csrc::win32
