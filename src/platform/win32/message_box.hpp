// SPDX-License-Identifier: MIT
#pragma once

#include "core/text.hpp"

namespace csrc::platform::win32 {

// A task-modal message box with one OK button, owned by no window; returns
// when the user has dismissed it.
void showMessageBox(const core::Text& text, const core::Text& title);

// The same with the error icon, for the program's own failures.
void showErrorBox(const core::Text& text, const core::Text& title);

}  // namespace csrc::platform::win32
