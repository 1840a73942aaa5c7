// SPDX-License-Identifier: MIT
#pragma once

// The folder that holds the program's executable, where the engine library
// must lie and which the program works in.

#include <string>

namespace csrc::platform::win32 {

// Without a trailing backslash; empty if the system cannot tell.
std::wstring programFolder();

}  // namespace csrc::platform::win32
