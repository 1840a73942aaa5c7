// SPDX-License-Identifier: MIT
// The process entry: the GTK window layer and the WebKitGTK browser component,
// wired to the Monitor; with arguments, the sweep of regions instead.

#include <string_view>
#include <vector>

#include <iostream>

#include "browser/webkit/webkit_component.hpp"
#include "check/check_outcome.hpp"
#include "monitor/monitor.hpp"
#include "platform/posix/translation.hpp"
#include "sweep_webkit/sweep_program.hpp"
#include "ui/gtk/gtk_window_layer.hpp"

int main(int argc, char** argv) {
    csrc::platform::posix::useUserLanguage();
    if (argc > 1) {
        const std::vector<std::string_view> arguments(argv + 1, argv + argc);
        return csrc::sweep_webkit::runSweepProgram(arguments, CSRC_SITE_HOST_TEXT, CSRC_LOAD_BOUND_SECONDS);
    }
    // The component outlives the layer: the layer's window holds its control.
    // A page that cannot be loaded gives way to the notice's reason.
    csrc::browser::webkit::WebKitComponent browserComponent{
        [](const csrc::core::PageLoadReport& load) { return csrc::check::loadFailureReason(load); }};
    csrc::ui::gtk::GtkWindowLayer layer{browserComponent};
    return csrc::monitor::runProgram(layer, browserComponent, CSRC_SITE_HOST_TEXT,
                                     {CSRC_LOAD_BOUND_SECONDS, [](const csrc::core::Text& line) {
                                          // One line per check, for a terminal or the session's log.
                                          std::cerr << line << std::endl;
                                      }});
}
