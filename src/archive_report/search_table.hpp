// SPDX-License-Identifier: MIT
#pragma once

// Search results as a table for a terminal, fitted to its width by display
// columns (a Chinese character takes two):
//
//   日期        区域        文号            标题             当事人                           罚款（元）  没收（元）
//   2026-12-09  上海        沪〔2026〕41号  行政处罚决定书…  澄川智造科技股份有限公司等 3 人      600000
//               https://www.csrc.gov.cn/shanghai/c1/content_41.shtml
//   2026-11-03  证监会总站  〔2026〕57号    中国证监会行政…  青禾实业集团有限公司等 3 人         3000000    41412.79
//               https://www.csrc.gov.cn/csrc/c1/content_57.shtml
//
// The title takes the room the other columns leave, shortened with "…"
// when that is too little. An entry whose decision was read names its
// parties in the order of the text, as many as fit with how many there are
// in all, and the decision's totals in yuan, exactly as the archive keeps
// them; one whose decision was not read leaves those columns blank. Each
// entry's link is on a line of its own, whole, so that it can be copied
// however narrow the terminal. Every text from the site is shown through
// terminalText.

#include <cstddef>
#include <span>

#include "archive_report/archived_decision.hpp"
#include "core/text.hpp"

namespace csrc::archive_report {

// Lines of at most `width` columns where the columns fit (a link may be
// longer), each ending in a newline; the heading alone when there are no
// entries.
core::Text searchTable(std::span<const FoundEntry> found, std::size_t width);

}  // namespace csrc::archive_report
