// SPDX-License-Identifier: MIT
#pragma once

// The command line's texts in the user's language: the help, the usage
// errors and the sweep's messages. They are written in English, which is
// what a user reads where no catalogue has the language; each platform
// supplies the translation (platform/posix: gettext). The window's texts are
// Chinese as they are and are never translated, and the check's log lines
// stay English for the journal.

#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/text.hpp"

namespace csrc::core {

// Marks an English text for the catalogue where it is written into a table
// or a constant; it is translated where it is used.
constexpr std::string_view translatable(std::string_view english) { return english; }

// The text in the user's language; the English text where the catalogue has
// no translation of it, or there is no catalogue.
std::string_view translated(std::string_view english);

// The text with each "{name}" in it replaced by its value; the braces keep a
// message whole for its translator, who may put the values in another order.
Text filledIn(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string_view>> values);

}  // namespace csrc::core
