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

// The same characters, one call each, with no copy of the text made.
template <typename Each>
void forEachCharacter(std::string_view bytes, Each&& each);

// The byte offset of the first byte that is not well-formed UTF-8, or
// nullopt when the whole text is.
std::optional<std::size_t> firstInvalidUtf8(std::string_view bytes);

// The well-formed sequence at `at`: its length and character, or a length
// of 0 when none begins there.
struct Utf8Sequence {
    std::size_t length;
    char32_t character;
};
Utf8Sequence utf8SequenceAt(std::string_view bytes, std::size_t at);

void appendUtf8(core::Text& out, char32_t c);
core::Text encodeUtf8(std::u32string_view text);

template <typename Each>
void forEachCharacter(std::string_view bytes, Each&& each) {
    for (std::size_t at = 0; at < bytes.size();) {
        const Utf8Sequence sequence = utf8SequenceAt(bytes, at);
        each(sequence.length == 0 ? replacementCharacter : sequence.character);
        at += sequence.length == 0 ? 1 : sequence.length;
    }
}

}  // namespace csrc::decisions
