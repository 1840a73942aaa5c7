// SPDX-License-Identifier: MIT
#include "backfill/list_end.hpp"

#include <algorithm>

#include "backfill/pace.hpp"

namespace csrc::backfill {

// Decides whether a page closes a region's list, looking at its rows before the reported total.
// The empty page has to be tested first, since all_of holds for no rows and would report the since
// day instead.
ListEnd listEndAt(const ListPage& page, std::int64_t number, std::string_view since) {
    if (page.rows.empty()) {
        return ListEnd::empty;
    }
    if (!since.empty() && std::all_of(page.rows.begin(), page.rows.end(), [since](const ServiceRow& row) {
            return !row.entry.date.empty() && row.entry.date < since;
        })) {
        return ListEnd::since;
    }
    if (static_cast<std::int64_t>(page.rows.size()) < pageSize) {
        return ListEnd::shortPage;
    }
    if (number >= lastPageOf(page.total)) {
        return ListEnd::total;
    }
    return ListEnd::notYet;
}

// Rounds up: 41 entries give (41 + 19) / 20 = 3 pages.
std::int64_t lastPageOf(std::int64_t total) { return std::max<std::int64_t>(1, (total + pageSize - 1) / pageSize); }

}  // namespace csrc::backfill
