// SPDX-License-Identifier: MIT
#pragma once

#include "core/text.hpp"

namespace csrc::platform::gtk {

// A dialog with the text, the title and one OK button, no icon and no parent
// window, modal to every window of the program. Returns once dismissed.
void showMessageBox(const core::Text& text, const core::Text& title);

}  // namespace csrc::platform::gtk
