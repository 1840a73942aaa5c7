#pragma once

#include <string_view>

namespace csrc::gtk {

// Style class of the controls that use the form font.
inline constexpr std::string_view formFontClass = "csrc-form-font";
// Style class of the edit box, which keeps its described size.
inline constexpr std::string_view editBoxClass = "csrc-edit-box";

// Installs the program's style for every window of the default screen: the
// form font in pixels, and drop-down lists shown as menus.
void installFormStyle(int formFontPixels);

}  // namespace csrc::gtk
