// SPDX-License-Identifier: MIT
#pragma once

// Search results as CSV (RFC 4180) in UTF-8 with a byte-order mark, which is
// what lets a spreadsheet on a Chinese Windows read it as UTF-8 rather than
// as GBK: a header row (日期, 区域, 文号, 标题, 链接), then a row an entry,
// each line ending in CR LF.

#include <span>
#include <string_view>

#include "archive/records.hpp"
#include "core/text.hpp"

namespace csrc::archive_report {

inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The field as it stands, or in double quotes with each quote doubled when
// it holds a comma, a quote, a CR or an LF.
core::Text csvField(std::string_view field);

// The whole file's text.
core::Text searchCsv(std::span<const archive::StoredEntry> entries);

}  // namespace csrc::archive_report
