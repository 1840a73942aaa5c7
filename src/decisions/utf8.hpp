// SPDX-License-Identifier: MIT
#pragma once

// UTF-8 as the decisions layer reads and writes it. A decision's text comes
// from web pages and attachments and may hold anything, so decoding it never
// fails; a watch list is the user's own file, so it is checked strictly.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/text.hpp"

namespace csrc::decisions {

inline constexpr char32_t replacementCharacter = U'\uFFFD';

// Every character of the text; each byte that does not start a well-formed
// sequence (overlong forms, surrogates and values past U+10FFFF included)
// becomes one U+FFFD.
std::u32string decodeUtf8(std::string_view bytes);

// The byte offset of the first byte that is not well-formed UTF-8, or
// nullopt when the whole text is.
std::optional<std::size_t> firstInvalidUtf8(std::string_view bytes);

void appendUtf8(core::Text& out, char32_t c);
core::Text encodeUtf8(std::u32string_view text);

}  // namespace csrc::decisions
