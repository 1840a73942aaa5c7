// SPDX-License-Identifier: MIT
#pragma once

// Walks a UTF-8 text character by character, for the outputs that treat
// some characters specially.

#include <cstddef>
#include <optional>
#include <string_view>

namespace csrc::sweep {

struct Utf8Character {
    std::optional<char32_t> code;  // nothing for a byte that is not valid UTF-8
    std::size_t length;            // bytes used: the sequence's, or the one invalid byte
};

// The character at the front of a text that is not empty. Overlong forms,
// surrogates and codes beyond U+10FFFF are invalid.
Utf8Character frontCharacter(std::string_view text);

}  // namespace csrc::sweep
