// SPDX-License-Identifier: MIT
#pragma once

// What was read of an entry's decision, as members of the entry's JSON
// object: the shape both the sweep's newEntries and the archive's search
// results give it, written here once.
//
//   "parties":[{"name":"某某股份有限公司","kind":"company","role":null,
//               "measures":[{"kind":"fine","amount":400000,"banYears":null}]}],
//   "fine":600000,"confiscation":null,"measures":[],"decisionDate":"2026-12-09",
//   "attachments":[{"name":"决定书.pdf","url":"https://…"}]
//
// A party's role is what follows 时任 (null when the text gives none). An
// amount is the archive's exact decimal text written as the JSON number it
// is, never through a floating-point value (null when none was read); a
// ban's term is its years, or "lifetime".

#include "core/text.hpp"
#include "sweep/entry_decision.hpp"

namespace csrc::sweep {

// The members as JSON text, without braces, to follow an object's other
// members after a comma; their strings written by jsonString.
core::Text decisionMembers(const EntryDecision& decision);

// The same members, each null: nothing was read of the decision.
core::Text unreadDecisionMembers();

}  // namespace csrc::sweep
