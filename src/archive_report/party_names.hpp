// SPDX-License-Identifier: MIT
#pragma once

// A decision's parties named in one cell, in the order of its text, joined
// by "、": every name (the CSV), or as many of the first as fit a width with
// how many there are in all, "某某股份有限公司、张三等 3 人" (the table).

#include <cstddef>
#include <span>

#include "core/text.hpp"

namespace csrc::archive_report {

core::Text joinedNames(std::span<const core::Text> names);

// Every name when they fit `width` columns; else the most first names that
// fit with "等 N 人" after them, N counting every party; at least the first,
// shortened with "…".
core::Text namesWithin(std::span<const core::Text> names, std::size_t width);

}  // namespace csrc::archive_report
