// SPDX-License-Identifier: MIT
#pragma once

// Texts are UTF-8 inside the program; the wide (UTF-16) Win32 calls get and
// give UTF-16, converted here at the boundary.

#include <string>
#include <string_view>

#include "core/text.hpp"

namespace csrc::platform::win32 {

// A broken UTF-8 sequence becomes U+FFFD.
std::wstring toWide(std::string_view utf8);

// A lone surrogate becomes U+FFFD.
core::Text toUtf8(std::wstring_view wide);

}  // namespace csrc::platform::win32
