// SPDX-License-Identifier: MIT
#pragma once

// Search results as a table for a terminal, fitted to its width by display
// columns (a Chinese character takes two):
//
//   日期        区域    文号              标题
//   2026-12-17  上海    沪〔2026〕23号    关于对某某股份有限公司采取出具警示函措施的决定
//               https://www.csrc.gov.cn/shanghai/c105/content_7654321.shtml
//
// Each entry's link is on a line of its own, whole, so that it can be copied
// however narrow the terminal; a title too long for its column is shortened
// with "…". Every text from the site is shown through terminalText.

#include <cstddef>
#include <span>

#include "archive/records.hpp"
#include "core/text.hpp"

namespace csrc::archive_report {

// Lines of at most `width` columns where the columns fit (a link may be
// longer), each ending in a newline; the heading alone when there are no
// entries.
core::Text searchTable(std::span<const archive::StoredEntry> entries, std::size_t width);

}  // namespace csrc::archive_report
