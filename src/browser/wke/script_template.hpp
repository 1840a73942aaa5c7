// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "core/text.hpp"

namespace csrc::browser::wke {

inline constexpr std::string_view scriptTemplate = "try {  return {code};} catch (error) {  return error.toString();}";

// The template with the code in place of "{code}": the body of the function
// that the engine runs, so a thrown error comes back as its own text.
core::Text fillScriptTemplate(const core::Text& code);

}  // namespace csrc::browser::wke
