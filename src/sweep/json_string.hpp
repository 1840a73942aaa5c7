// SPDX-License-Identifier: MIT
#pragma once

// A text as a JSON string for the outputs that write their JSON themselves:
// the decisions' members of the JSON lines and the archive's search results.

#include <optional>
#include <string_view>

#include "core/text.hpp"

namespace csrc::sweep {

// A JSON string, quotes included. Besides what JSON requires, DEL, the C1
// controls and U+2028/U+2029 are escaped too, so that no control character
// reaches a terminal that shows the line and no reader takes it for a line's
// end; a byte that is not valid UTF-8 becomes \ufffd, so that the line stays
// valid JSON.
core::Text jsonString(std::string_view text);

// The text as a JSON string, or null without one.
core::Text jsonStringOrNull(const std::optional<core::Text>& text);

}  // namespace csrc::sweep
