// SPDX-License-Identifier: MIT
#pragma once

// The rules of MainWindow that hold on every platform: which keys it takes
// before its controls, how the focus goes round its controls, and where it is
// placed. Each window layer maps its own key events and widgets onto these.

#include <cstddef>
#include <optional>

namespace csrc::core {

enum class Key { tab, escape, other };
enum class KeyPhase { press, release };

struct HeldModifiers {
    bool control = false;
    bool shift = false;
    bool alt = false;
};

enum class KeyAction { none, focusNext, focusPrevious, close, swallow };

// Bare Tab moves the focus on, Tab with Shift alone moves it back, bare Esc
// closes the window; every other key goes to the focused control. The release
// of a key whose press is taken is swallowed too, so that no control sees
// half a key stroke.
KeyAction mainWindowKeyAction(Key key, KeyPhase phase, HeldModifiers held);

// The position in a focus ring of `count` controls that a step of +1 (Tab) or
// -1 (Shift+Tab) leads to from `current`. From outside the ring (no control
// of it has the focus) Tab enters at the first control and Shift+Tab at the
// last. `count` must not be 0.
std::size_t nextFocusPosition(std::optional<std::size_t> current, int step, std::size_t count);

struct WindowOrigin {
    int left;
    int top;
    bool operator==(const WindowOrigin&) const = default;
};

// MainWindow's outer top-left corner, centred on the primary screen: each
// half a signed integer division truncated toward zero, so it is negative on
// a screen smaller than the window, and left so.
constexpr WindowOrigin centredOrigin(int screenWidth, int screenHeight, int outerWidth, int outerHeight) {
    return {(screenWidth - outerWidth) / 2, (screenHeight - outerHeight) / 2};
}

}  // namespace csrc::core
