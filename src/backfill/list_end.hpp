// SPDX-License-Identifier: MIT
#pragma once

// Where a backfill stops reading a region's list: at a page with no row, one
// shorter than a full page, the page that reaches the total the service
// reports, or one whose every row is dated before the --since day. A list
// read to its end before is read again from page 1 only up to the first page
// that holds nothing the archive did not have.

#include <cstdint>
#include <string_view>

#include "backfill/service_answer.hpp"

namespace csrc::backfill {

enum class ListEnd { notYet, empty, shortPage, total, since };

// The end the page `number` (from 1) makes; `since` is YYYY-MM-DD or empty.
// A row without a date is never before the day.
ListEnd listEndAt(const ListPage& page, std::int64_t number, std::string_view since);

// The last page of a list of `total` entries (at least 1).
std::int64_t lastPageOf(std::int64_t total);

}  // namespace csrc::backfill
