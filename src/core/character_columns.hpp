// SPDX-License-Identifier: MIT
#pragma once

// How many terminal columns one Unicode character takes: 0 for a character
// that joins the one before it (combining marks, zero-width spaces), 2 for
// East Asian wide and full-width characters, else 1. Core declares it;
// each platform supplies it from its own Unicode tables (the sweep's table is
// aligned with it).

namespace csrc::core {

unsigned characterColumns(char32_t code);

}  // namespace csrc::core
