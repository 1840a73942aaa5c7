// SPDX-License-Identifier: MIT
#pragma once

// How many terminal columns a UTF-8 text takes, character by character as
// characterColumns counts them (wide and full-width two, joining ones none,
// others one). Text that is not valid UTF-8 counts one column a byte.

#include <cstddef>
#include <string_view>

#include "core/text.hpp"

namespace csrc::sweep {

std::size_t displayWidth(std::string_view text);

// The text as it is when it fits the width; else as many whole characters
// as fit before an ellipsis ("…", one column).
core::Text shortenedToWidth(std::string_view text, std::size_t width);

// The text followed by spaces up to the given width; unchanged when wider.
core::Text padToWidth(std::string_view text, std::size_t width);

}  // namespace csrc::sweep
