// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace csrc::core {

// Every text of the program is UTF-8. An absent text and the empty text are the
// same value, and every comparison is exact, byte for byte.
using Text = std::string;

}  // namespace csrc::core
