// SPDX-License-Identifier: MIT
#pragma once

// What the archive keeps of a decision's text, wherever it was read (its
// detail page, or the list service's row): the text and the fields
// decisions::extractDecision finds in it, in the archive's terms.

#include <cstdint>

#include "archive/records.hpp"
#include "core/text.hpp"

namespace csrc::details {

// An empty text keeps no text and no fields; `attempts` and `at` are the
// reading's, as EntryDetails keeps them.
archive::EntryDetails decisionRecord(archive::DetailSource source, const core::Text& text, std::int64_t attempts,
                                     const core::Text& at);

}  // namespace csrc::details
