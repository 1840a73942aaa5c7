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
// a screen smaller than the window.
constexpr WindowOrigin centredOrigin(int screenWidth, int screenHeight, int outerWidth, int outerHeight) {
    return {(screenWidth - outerWidth) / 2, (screenHeight - outerHeight) / 2};
}

// The part of the primary screen that windows may take: the screen less its
// panels and docks, in the screen's coordinates; empty when unknown.
struct WorkArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where MainWindow is placed: the centred origin wherever the window lies
// within the work area there. On an axis where it does not, the origin is
// moved just far enough into the work area, and on one where the window is
// larger than the work area, to its start: the title bar and the controls, at
// the window's top left, stay on the screen. An empty work area leaves the
// centred origin.
WindowOrigin originWithin(WindowOrigin centred, WorkArea area, int outerWidth, int outerHeight);

}  // namespace csrc::core
