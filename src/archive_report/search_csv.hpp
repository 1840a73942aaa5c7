// SPDX-License-Identifier: MIT
#pragma once

// Search results as CSV (RFC 4180) in UTF-8 with a byte-order mark, which is
// what lets a spreadsheet on a Chinese Windows read it as UTF-8 rather than
// as GBK: a header row (日期, 区域, 文号, 标题, 当事人, 罚款（元）, 没收（元）,
// 链接), then a row an entry, each line ending in CR LF. An entry whose
// decision was read names every party, in the order of the text, joined by
// "、", and gives the decision's totals in yuan exactly as the archive keeps
// them ("41412.79"); one whose decision was not read leaves those fields
// empty, as it does a total that was not read.

#include <span>
#include <string_view>

#include "archive_report/archived_decision.hpp"
#include "core/text.hpp"

namespace csrc::archive_report {

inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The field as it stands, or in double quotes with each quote doubled when
// it holds a comma, a quote, a CR or an LF.
core::Text csvField(std::string_view field);

// The whole file's text.
core::Text searchCsv(std::span<const FoundEntry> found);

}  // namespace csrc::archive_report
