// SPDX-License-Identifier: MIT
#pragma once

// MainWindow's title bar where GTK draws the frame itself (Wayland). GTK's
// own title bar asks for the width of the whole caption, and a window that
// cannot be resized takes the width its parts ask for: the long date caption
// would widen the window beyond its content. This one takes the width the
// content gives it and cuts the caption to fit, as a window manager's frame
// does; it offers the buttons that frame offers, minimise and close.

#include <gtkmm/headerbar.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>

namespace csrc::ui::gtk {

class ClientSideTitle {
public:
    // Gives the window this title bar when its display has no window manager
    // to draw its frame; does nothing on X11.
    explicit ClientSideTitle(Gtk::Window& window);

    void setCaption(const std::string& caption);

private:
    std::unique_ptr<Gtk::HeaderBar> bar_;
    std::unique_ptr<Gtk::Label> caption_;
};

}  // namespace csrc::ui::gtk
