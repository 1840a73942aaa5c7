// SPDX-License-Identifier: MIT
#pragma once

#include "core/text.hpp"

namespace csrc::win32 {

// A task-modal message box with one OK button, owned by no window; returns
// when the user has dismissed it.
void showMessageBox(const Text& text, const Text& title);

// The same with the error icon, for the program's own failures.
void showErrorBox(const Text& text, const Text& title);

}  // namespace csrc::win32
