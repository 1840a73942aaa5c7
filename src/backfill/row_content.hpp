// SPDX-License-Identifier: MIT
#pragma once

// The decision's text a row of the list service carries. The service gives
// many rows their decision's whole text, as plain text (`content`) or as
// the detail page's HTML (`contentHtml`); a decision published as an
// attachment has a short line there, or nothing. A backfill keeps a text
// long enough to be the decision itself, so its detail page need not be
// read.

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/text.hpp"

namespace csrc::backfill {

// The row's `content`, or when that is empty the text of its `contentHtml`,
// trimmed; nothing when it is shorter than a decision's text is
// (details::decisionTextMinimum).
std::optional<core::Text> decisionTextOf(std::string_view content, std::string_view contentHtml);

// The text of an HTML fragment as a page shows it: the tags, comments,
// scripts and styles left out, character references decoded, runs of blanks
// one space, and each paragraph, block and <br> a line of its own (blank
// lines left out).
core::Text htmlText(std::string_view html);

}  // namespace csrc::backfill
