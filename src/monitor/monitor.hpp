// SPDX-License-Identifier: MIT
#pragma once

// The Monitor as the program entries see it: one run of the program over a
// window layer and a browser component. Start-up, the two event handlers,
// page loading and the update check are its own business.

#include <functional>

#include "core/browser_component.hpp"
#include "core/text.hpp"
#include "core/window_layer.hpp"

namespace csrc::monitor {

// How the program's checks are made, fixed when the program is built.
struct CheckSettings {
    // A page still loading this long after its address was written (the
    // first page: after MainWindow was created) is checked as it is.
    int loadBoundSeconds = 30;
    // Takes each check's log line (no line break); may be empty.
    std::function<void(const core::Text&)> writeLogLine;
};

// The whole run: startUp, then the layer's end sequence. Returns the process
// exit code.
int runProgram(core::WindowLayer& layer, core::BrowserComponent& browserComponent, core::Text siteHost,
               CheckSettings settings);

}  // namespace csrc::monitor
