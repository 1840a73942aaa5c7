#include "ui/gtk/window_placement.hpp"

#include <gdk/gdk.h>

namespace csrc::gtk {

ScreenSize primaryScreenSize() {
    GdkDisplay* const display = gdk_display_get_default();
    if (display == nullptr) {
        return {0, 0};
    }
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
        monitor = gdk_display_get_monitor(display, 0);  // no primary one is marked
    }
    if (monitor == nullptr) {
        return {0, 0};
    }
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    return {geometry.width, geometry.height};
}

}  // namespace csrc::gtk
