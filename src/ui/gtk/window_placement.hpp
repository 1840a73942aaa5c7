// SPDX-License-Identifier: MIT
#pragma once

// Placing MainWindow on GTK: the primary screen's size and work area for the
// shared placing rules, and a position that the window manager keeps.

#include <gtkmm/window.h>

#include "core/window_rules.hpp"

namespace csrc::ui::gtk {

struct ScreenSize {
    int width;
    int height;
};

// The size of the primary monitor of the default display.
ScreenSize primaryScreenSize();

// The primary monitor's work area (on X11 the window manager's
// _NET_WORKAREA); empty with no display.
core::WorkArea primaryWorkArea();

// Puts the not yet shown window's outer top-left corner at the origin, also
// when that lies off the screen.
void placeWindow(Gtk::Window& window, core::WindowOrigin origin);

}  // namespace csrc::ui::gtk
