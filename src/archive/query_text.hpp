// SPDX-License-Identifier: MIT
#pragma once

// A user's search text made into the values a search binds, so that no
// character of it can change what the statement does: for the full-text
// index one phrase, whose operators and quotes are only text; for the scan
// a LIKE pattern whose % and _ match only themselves.

#include <cstddef>
#include <string_view>

#include "core/text.hpp"

namespace csrc::archive {

// The trigram index finds texts of three characters or more; a shorter
// search scans the entries.
inline constexpr std::size_t shortestIndexedText = 3;

// The text without the spaces (ASCII and the ideographic U+3000) at its ends.
std::string_view trimmedSearchText(std::string_view text);

// Characters, not bytes: a Chinese character is one. A byte that does not
// belong to a valid UTF-8 sequence counts as one.
std::size_t characterCount(std::string_view text);

// "text" with each double quote doubled: an FTS5 string, matched as a
// phrase, i.e. as the substring it is.
core::Text ftsPhrase(std::string_view text);

// %text% with \, % and _ escaped by a backslash, for LIKE … ESCAPE '\'.
core::Text likeContaining(std::string_view text);

}  // namespace csrc::archive
