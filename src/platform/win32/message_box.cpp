// SPDX-License-Identifier: MIT
#include "platform/win32/message_box.hpp"

#include <windows.h>

#include "platform/win32/wide_text.hpp"

namespace csrc::platform::win32 {

// Both functions convert their arguments to UTF-16 in temporaries that live until MessageBoxW
// returns, so the pointers it is given stay valid while the box is open.
void showMessageBox(const core::Text& text, const core::Text& title) {
    MessageBoxW(nullptr, toWide(text).c_str(), toWide(title).c_str(), MB_OK | MB_TASKMODAL);
}

void showErrorBox(const core::Text& text, const core::Text& title) {
    MessageBoxW(nullptr, toWide(text).c_str(), toWide(title).c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

}  // namespace csrc::platform::win32
