// SPDX-License-Identifier: MIT
#pragma once

#include "platform/win32/handles.hpp"

namespace csrc::ui::win32 {

// formFont: character height `pixels` (the negative height, without internal
// leading), weight 400, the system's default face and character set, proof
// quality. Null if the system cannot make it.
platform::win32::FontHandle createFormFont(int pixels);

// The stock DEFAULT_GUI_FONT; the system owns it.
HFONT defaultGuiFont();

}  // namespace csrc::ui::win32
