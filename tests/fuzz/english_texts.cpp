// SPDX-License-Identifier: MIT
// The translation service core declares, for a fuzz target that has no
// catalogue to read: every text stays English.

#include "core/translation.hpp"

namespace csrc::core {

std::string_view translated(std::string_view english) { return english; }

}  // namespace csrc::core
