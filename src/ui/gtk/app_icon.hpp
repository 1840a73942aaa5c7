// SPDX-License-Identifier: MIT
#pragma once

#include <gtkmm/window.h>

namespace csrc::ui::gtk {

// Gives the window the application icon in every rendered size, so that the
// window manager finds both the small and the large one. An image that cannot
// be read is left out: a missing icon is no reason not to run.
void setApplicationIcon(Gtk::Window& window);

}  // namespace csrc::ui::gtk
