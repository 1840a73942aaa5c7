// SPDX-License-Identifier: MIT
#include "browser/wke/script_template.hpp"

namespace csrc::browser::wke {

// Replaces the template's first "{code}" with the code verbatim, so "1+1" becomes "return 1+1;"
// inside the try.
core::Text fillScriptTemplate(const core::Text& code) {
    constexpr std::string_view placeholder = "{code}";
    core::Text filled{scriptTemplate};
    filled.replace(filled.find(placeholder), placeholder.size(), code);
    return filled;
}

}  // namespace csrc::browser::wke
