// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace csrc::ui::gtk {

// Style class of MainWindow, whose own focus keys are off.
inline constexpr std::string_view mainWindowClass = "csrc-main-window";
// Style class of the controls that use the form font.
inline constexpr std::string_view formFontClass = "csrc-form-font";
// Style class of the settle box, which keeps its described size.
inline constexpr std::string_view settleBoxClass = "csrc-edit-box";
// The language of the window's own texts. Told to the font mapper, so that
// they are drawn in the Simplified Chinese forms whatever the locale (a
// full-width colon, for one, sits at the left of its cell in those forms).
inline constexpr const char* formTextLanguage = "zh-cn";

// Installs the form font in pixels, with the rest of the program's style,
// for every window of the default screen: drop-down lists shown as menus, no
// focus keys of GTK's own on MainWindow.
void installFormFont(int formFontPixels);

}  // namespace csrc::ui::gtk
