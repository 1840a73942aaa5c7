#include "browser/webkit/script_body.hpp"

namespace csrc::browser::webkit {

Text scriptFunctionBody(const Text& code) {
    constexpr std::string_view placeholder = "{code}";
    Text filled{scriptTemplate};
    filled.replace(filled.find(placeholder), placeholder.size(), code);
    // The arrow function keeps the page's own this and globals, so $ is the
    // page's jQuery.
    return "const value = (() => { " + filled + " })();\nreturn String(value);";
}

}  // namespace csrc::browser::webkit
