// SPDX-License-Identifier: MIT
#pragma once

// The forms in which a watched name and a decision's names are compared, so
// that "星河（上海）实业股份有限公司", "星河(上海)实业有限公司" and
// "星河 (上海) 实业" are one name. Masks stay as they are: 付某庆 is not
// 付晓庆, and never becomes a pattern that matches it.

#include <string_view>

#include "core/text.hpp"

namespace csrc::decisions {

// Full-width forms as ASCII, every space and line break removed, every
// bracket of （）()【】[]［］〔〕 as ( or ). Bytes that are not UTF-8 become
// U+FFFD.
core::Text foldForMatching(std::string_view utf8Text);

// The folded form with the suffixes 股份有限公司, 有限责任公司, 有限公司 and
// 集团 (or （集团）) dropped from its end, as often as they stand there:
// "星河集团股份有限公司" is "星河". Empty when nothing else is left.
core::Text normaliseName(std::string_view utf8Text);

}  // namespace csrc::decisions
