// SPDX-License-Identifier: MIT
#pragma once

// How many columns the terminal behind a descriptor shows.

#include <cstddef>

namespace csrc::platform::posix {

// The terminal's width; else $COLUMNS when it is a number; else `otherwise`
// (a pipe or a file has no width of its own).
std::size_t terminalColumns(int fd, std::size_t otherwise);

}  // namespace csrc::platform::posix
