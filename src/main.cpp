// The process entry: the GTK window layer and the WebKitGTK browser component,
// wired to the Monitor.

#include "browser/webkit/webkit_component.hpp"
#include "monitor/monitor.hpp"
#include "ui/gtk/gtk_window_layer.hpp"

int main() {
    // The component outlives the layer: the layer's window holds its control.
    csrc::browser::webkit::WebKitComponent browserComponent;
    csrc::gtk::GtkWindowLayer layer{browserComponent};
    return csrc::monitor::runProgram(layer, browserComponent, CSRC_SITE_HOST_TEXT);
}
