// SPDX-License-Identifier: MIT
#include "platform/win32/message_box.hpp"

#include <windows.h>

#include "platform/win32/wide_text.hpp"

namespace csrc::win32 {

void showMessageBox(const Text& text, const Text& title) {
    MessageBoxW(nullptr, toWide(text).c_str(), toWide(title).c_str(), MB_OK | MB_TASKMODAL);
}

void showErrorBox(const Text& text, const Text& title) {
    MessageBoxW(nullptr, toWide(text).c_str(), toWide(title).c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

}  // namespace csrc::win32
