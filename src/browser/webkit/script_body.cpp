// SPDX-License-Identifier: MIT
#include "browser/webkit/script_body.hpp"

namespace csrc::browser::webkit {

core::Text scriptFunctionBody(const core::Text& code) {
    constexpr std::string_view placeholder = "{code}";
    core::Text filled{scriptTemplate};
    filled.replace(filled.find(placeholder), placeholder.size(), code);
    // The arrow function keeps the page's own this and globals, so $ is the
    // page's jQuery. Layout is brought up to date before the function
    // returns, in the same task as the code: once a statement has hidden part
    // of the page, the engine keeps the hidden elements' accessible objects
    // until its next layout, and an accessibility client that asks the page
    // for all its objects meanwhile crashes the page's process
    // (docs/engine-accessibility-crash.md). A page whose own
    // getBoundingClientRect throws keeps its answer. A promise (a script
    // that fetches) is answered once it settles, by its value as text.
    return "const value = (() => { " + filled +
           " })();\n"
           "try { document.documentElement?.getBoundingClientRect(); } catch (error) {}\n"
           "return Object.prototype.toString.call(value) === \"[object Promise]\" ? value.then(String) : "
           "String(value);";
}

}  // namespace csrc::browser::webkit
