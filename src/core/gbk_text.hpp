// SPDX-License-Identifier: MIT
#pragma once

// UTF-8 to GBK, the code page of a Chinese Windows desktop. Each platform
// supplies the conversion: iconv where the C library has it, code page 936 on
// Windows.

#include <string_view>

#include "core/text.hpp"

namespace csrc::core {

// A character GBK lacks becomes "?".
Text toGbk(std::string_view utf8);

}  // namespace csrc::core
