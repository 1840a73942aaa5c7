// SPDX-License-Identifier: MIT
#pragma once

// The decision texts of tests/fixtures/decisions/: each file opens with
// comment lines ("# …", its licence and what the case is), which are not
// part of the text.

#include <string_view>

#include "core/text.hpp"

namespace csrc::testing {

core::Text fixtureText(std::string_view fileName);

}  // namespace csrc::testing
