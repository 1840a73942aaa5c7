// SPDX-License-Identifier: MIT
#include <glib.h>

#include "core/character_columns.hpp"

namespace csrc::core {

// GLib's tables follow Unicode's East Asian Width and keep up with it.
unsigned characterColumns(char32_t code) {
    const auto character = static_cast<gunichar>(code);
    if (g_unichar_iszerowidth(character)) {
        return 0;
    }
    return g_unichar_iswide(character) ? 2 : 1;
}

}  // namespace csrc::core
