// SPDX-License-Identifier: MIT
// The process entry of the Windows program: the Win32 window layer and the
// browser component over the engine library, wired to the Monitor.

#include <windows.h>

#include <iostream>

#include "browser/wke/wke_component.hpp"
#include "monitor/monitor.hpp"
#include "platform/win32/message_box.hpp"
#include "ui/win32/win32_window_layer.hpp"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The component outlives the layer: the layer's window holds its control.
    csrc::browser::wke::WkeComponent browserComponent{[](const csrc::core::Text& text, const csrc::core::Text& title) {
        csrc::platform::win32::showErrorBox(text, title);
    }};
    csrc::ui::win32::Win32WindowLayer layer{instance, browserComponent};
    return csrc::monitor::runProgram(layer, browserComponent, CSRC_SITE_HOST_TEXT,
                                     {CSRC_LOAD_BOUND_SECONDS, [](const csrc::core::Text& line) {
                                          // One line per check, for a terminal or the session's log.
                                          std::cerr << line << std::endl;
                                      }});
}
