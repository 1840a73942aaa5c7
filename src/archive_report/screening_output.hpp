// SPDX-License-Identifier: MIT
#pragma once

// A screening against a watch list as a terminal table, JSON lines or CSV:
// a row for each entry a watched name was found in (date, region, 文号, the
// watched name), and one for each name found in none, with 未找到 in the
// date's column:
//
//   日期        区域  文号            关注名称
//   2026-11-02  上海  沪〔2026〕2号    某某投资管理有限公司
//   未找到                            张三丰
//
// JSON lines: {"name":"…","found":true,"date":"2026-11-02","region":"上海",
// "number":"沪〔2026〕2号"}, and for a name found in none "found":false with
// the entry's fields null. The CSV is the search's kind: RFC 4180, UTF-8 with
// a byte-order mark, each line ending in CR LF.

#include <cstddef>
#include <span>

#include "archive_report/watch_screening.hpp"
#include "core/text.hpp"

namespace csrc::archive_report {

// Lines of at most `width` columns where the columns fit, each ending in a
// newline; every text from the site is shown through terminalText.
core::Text screeningTable(std::span<const ScreenedName> screened, std::size_t width);

// One object a line, each ending in a newline.
core::Text screeningJsonLines(std::span<const ScreenedName> screened);

// The whole file's text.
core::Text screeningCsv(std::span<const ScreenedName> screened);

}  // namespace csrc::archive_report
