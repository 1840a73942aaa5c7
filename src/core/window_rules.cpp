// SPDX-License-Identifier: MIT
#include "core/window_rules.hpp"

#include <algorithm>

namespace csrc::core {

// Turns keys, focus steps and window placement into plain results; the functions share no state,
// and acting on the result is left to the caller.
KeyAction mainWindowKeyAction(Key key, KeyPhase phase, HeldModifiers held) {
    const bool bare = !held.control && !held.shift && !held.alt;
    const bool shiftOnly = held.shift && !held.control && !held.alt;
    KeyAction action = KeyAction::none;
    if (key == Key::tab && bare) {
        action = KeyAction::focusNext;
    } else if (key == Key::tab && shiftOnly) {
        action = KeyAction::focusPrevious;
    } else if (key == Key::escape && bare) {
        action = KeyAction::close;
    }
    // Only a taken key reaches this, so releasing bare Tab gives swallow instead of moving the
    // focus a second time.
    if (action != KeyAction::none && phase == KeyPhase::release) {
        return KeyAction::swallow;
    }
    return action;
}

std::size_t nextFocusPosition(std::optional<std::size_t> current, int step, std::size_t count) {
    // A position at or past count is treated like no focus at all.
    if (!current || *current >= count) {
        return step > 0 ? 0 : count - 1;
    }
    const auto size = static_cast<long long>(count);
    // Adding size keeps the dividend from going negative: with count 5, current 0 and step -1, (0
    // - 1 + 5) % 5 gives 4.
    const long long next = (static_cast<long long>(*current) + step % size + size) % size;
    return static_cast<std::size_t>(next);
}

WindowOrigin originWithin(WindowOrigin centred, WorkArea area, int outerWidth, int outerHeight) {
    if (area.width <= 0 || area.height <= 0) {
        return centred;
    }
    // The start of the work area wins over its end: it is where the title bar is.
    const auto within = [](int origin, int start, int size, int outer) {
        // With start 0, size 1000 and outer 800, origin 300 becomes 200; with outer 1200 the inner
        // result is -200 and max brings it back to 0.
        return std::max(start, std::min(origin, start + size - outer));
    };
    return {within(centred.left, area.left, area.width, outerWidth),
            within(centred.top, area.top, area.height, outerHeight)};
}

}  // namespace csrc::core
