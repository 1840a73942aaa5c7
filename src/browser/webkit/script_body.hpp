// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "core/text.hpp"

namespace csrc::browser::webkit {

inline constexpr std::string_view scriptTemplate = "try {  return {code};} catch (error) {  return error.toString();}";

// The function body run in the page: the template with the code in place,
// run as a function, its value turned into text by the page's own String();
// a promise's once it has settled.
core::Text scriptFunctionBody(const core::Text& code);

}  // namespace csrc::browser::webkit
