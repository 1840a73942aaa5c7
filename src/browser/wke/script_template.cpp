// SPDX-License-Identifier: MIT
#include "browser/wke/script_template.hpp"

namespace csrc::browser::wke {

Text fillScriptTemplate(const Text& code) {
    constexpr std::string_view placeholder = "{code}";
    Text filled{scriptTemplate};
    filled.replace(filled.find(placeholder), placeholder.size(), code);
    return filled;
}

}  // namespace csrc::browser::wke
