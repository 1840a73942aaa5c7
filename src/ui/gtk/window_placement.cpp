// SPDX-License-Identifier: MIT
#include "ui/gtk/window_placement.hpp"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

namespace csrc::ui::gtk {

namespace {

GdkMonitor* primaryMonitor() {
    GdkDisplay* const display = gdk_display_get_default();
    if (display == nullptr) {
        return nullptr;
    }
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
        monitor = gdk_display_get_monitor(display, 0);  // no primary one is marked
    }
    return monitor;
}

}  // namespace

ScreenSize primaryScreenSize() {
    GdkMonitor* const monitor = primaryMonitor();
    if (monitor == nullptr) {
        return {0, 0};
    }
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    return {geometry.width, geometry.height};
}

core::WorkArea primaryWorkArea() {
    GdkMonitor* const monitor = primaryMonitor();
    if (monitor == nullptr) {
        return {};
    }
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return {area.x, area.y, area.width, area.height};
}

void placeWindow(Gtk::Window& window, core::WindowOrigin origin) {
    window.set_gravity(Gdk::GRAVITY_NORTH_WEST);
    window.move(origin.left, origin.top);
    // A position the program merely proposes is moved by window managers
    // such as openbox to a place of their own; one marked as chosen is kept.
    GdkGeometry unused{};
    gtk_window_set_geometry_hints(window.gobj(), nullptr, &unused, GDK_HINT_USER_POS);
}

}  // namespace csrc::ui::gtk
