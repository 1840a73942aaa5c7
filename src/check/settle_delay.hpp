// SPDX-License-Identifier: MIT
#pragma once

// Reading the settle text of 编辑框1 as a delay. The text is read as the GBK
// bytes it would be on a Chinese Windows desktop, so that full-width digits,
// point and signs count as their ASCII forms.

#include <cstdint>
#include <string_view>

#include "core/text.hpp"

namespace csrc::check {

// Folds the full-width forms of GBK to ASCII: 0xA3 0xA1..0xFE becomes the
// second byte less 0x80, the ideographic space a space, 0xA1 0xAB "~", and
// 0xA1 0xEE / 0xA1 0xEF "*". Other characters stay as they are.
core::Text foldFullWidth(std::string_view gbk);

// The longest leading decimal number after white space (sign, digits with at
// most one point, optional exponent); 0 when the text does not begin with one.
// A number too large for a double gives an infinity.
double leadingDecimal(std::string_view text);

// The settle delay in whole milliseconds, truncated toward zero. Delays that do
// not fit a signed 32-bit count are held at its ends, so a huge delay stays
// huge instead of wrapping into a short or negative one.
std::int32_t settleDelayMilliseconds(std::string_view settleText);

}  // namespace csrc::check
