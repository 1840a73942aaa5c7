// SPDX-License-Identifier: MIT
#pragma once

// A screening against a watch list as a terminal table, JSON lines or CSV:
// a row for each entry a watched name was found in (date, region, 文号, the
// watched name, and where a party of the decision is the name: the party's
// name as the decision writes it, its role (what follows 时任, for a
// person) and its measures in words, measures_wording.hpp's), and one for
// each name found in none, with 未找到 in the date's column:
//
//   日期        区域        文号            关注名称      当事人                时任职务      处罚措施
//   2026-12-09  上海        沪〔2026〕41号  温某菲        温某菲                澄川智造董秘  警告；罚款 5 万元
//   2026-11-03  证监会总站  〔2026〕57号    青禾实业集团  青禾实业集团有限公司                警告；罚款 110 万元
//   2026-10-10  上海        沪〔2026〕3号   上海某某证券
//   未找到                                  张三丰
//
// JSON lines: {"name":"韩立言","found":true,"date":"2026-11-03",
// "region":"证监会总站","number":"〔2026〕57号","party":"韩立言",
// "role":"青禾集团董事长","measures":"警告；罚款 90 万元"}; the party's
// fields null where only the title names it (and the role where the text
// gives none), and for a name found in none "found":false with every other
// field null. The CSV is the search's kind: RFC 4180, UTF-8 with a
// byte-order mark, each line ending in CR LF, its fields empty where the
// JSON's are null.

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
