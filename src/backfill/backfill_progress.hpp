// SPDX-License-Identifier: MIT
#pragma once

// How a backfill tells its progress on standard error: at a terminal one
// line rewritten in place, a bar with the region, the page and the entries
// so far; elsewhere one English line a page read, and one a refusal.

#include <cstddef>

#include "backfill/backfill.hpp"
#include "core/text.hpp"

namespace csrc::backfill {

// The line for the log, translated, without "csrc-monitor: " or a newline.
core::Text noteLine(const BackfillNote& note);

// The progress line for a terminal of `width` columns: a bar of the pages
// read out of the list's, the region, the page and the entries so far; a
// refusal says how long it waits. Never wider than `width`.
core::Text progressBar(const BackfillNote& note, std::size_t width);

}  // namespace csrc::backfill
