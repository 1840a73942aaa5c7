// SPDX-License-Identifier: MIT
#pragma once

// Text set into XML: the Atom feed, and the markup of a desktop notification.

#include <string_view>

#include "core/text.hpp"

namespace csrc::sweep {

// The text with &, <, > and " as XML writes them, and the characters XML 1.0
// cannot hold left out.
core::Text xmlEscaped(std::string_view text);

}  // namespace csrc::sweep
