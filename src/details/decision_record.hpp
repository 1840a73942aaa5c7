// SPDX-License-Identifier: MIT
#pragma once

// What the archive keeps of a decision's text, wherever it was read (its
// detail page, or the list service's row): the text and the fields
// decisions::extractDecision finds in it, in the archive's terms.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "archive/records.hpp"
#include "core/text.hpp"

namespace csrc::details {

// The fewest characters (code points) of a text taken for a decision's own;
// a shorter one is an attachment's line ("详见附件") or nothing.
inline constexpr std::size_t decisionTextMinimum = 100;

bool longEnoughForDecision(std::string_view text);

// An empty text keeps no text and no fields; `attempts` and `at` are the
// reading's, as EntryDetails keeps them.
archive::EntryDetails decisionRecord(archive::DetailSource source, const core::Text& text, std::int64_t attempts,
                                     const core::Text& at);

}  // namespace csrc::details
