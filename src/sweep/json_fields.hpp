// SPDX-License-Identifier: MIT
#pragma once

// The fields of a JSON line of --json, in the order each line has them: the
// help names them and the manual pages describe them from this table, and the
// JSON writer is held to it by its tests.

#include <array>
#include <string_view>

#include "core/translation.hpp"

namespace csrc::sweep {

struct JsonField {
    std::string_view name;
    std::string_view description;  // English, translated where it is shown
    bool newOnly = false;          // present only in a run with --new
};

inline constexpr std::array<JsonField, 13> jsonFields{{
    {"index", core::translatable("the region's place in the drop-down, from 1")},
    {"region", core::translatable("the region's name, as in the drop-down")},
    {"address", core::translatable("the address of the region's list page")},
    {"newestDate", core::translatable("the newest date read, YYYY-MM-DD; null when none was read")},
    {"today", core::translatable("true when that date is today")},
    {"error", core::translatable("null, or the reason no date could be read")},
    {"seconds", core::translatable("how long the check took")},
    {"dateFrom", core::translatable("\"span\" or \"table\": which reader found the date; null when none did")},
    {"todayCount", core::translatable("how many entries are dated today")},
    {"entries", core::translatable("the entries read, in the list's order, each with its date (empty when "
                                   "unreadable), title, url (the full address; null for an entry without a link) "
                                   "and number (null where the list shows none)")},
    {"checkedAt", core::translatable("when the check ended: local time in ISO 8601 with its offset")},
    {"attempts", core::translatable("how many checks were made: 1, or 2 when the first answer looked like the "
                                    "site's throttling and the region was checked once more")},
    {"newEntries",
     core::translatable("the entries no run had seen before and those a channel has not taken yet, shaped like "
                        "entries, each with what was read of its decision: parties (name, kind, role, measures), "
                        "fine and confiscation (yuan, or null), measures, decisionDate (or null), attachments "
                        "(name, url), and with --watch watchHits; null when the run could not tell"),
     true},
}};

}  // namespace csrc::sweep
