// SPDX-License-Identifier: MIT
#include "archive/query_text.hpp"

namespace csrc::archive {

namespace {

// Prepares search text by plain byte work, with no state between calls. Trimming comes first, then
// the character count can be held against shortestIndexedText to choose between an index phrase
// and a LIKE pattern.
constexpr std::string_view ideographicSpace = "\u3000";

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

// The result is a view into the caller's text, which must outlive it. Both kinds of space are
// tried on each pass, so mixed runs go too.
std::string_view trimmedSearchText(std::string_view text) {
    for (;;) {
        if (!text.empty() && isAsciiSpace(text.front())) {
            text.remove_prefix(1);
        } else if (text.starts_with(ideographicSpace)) {
            text.remove_prefix(ideographicSpace.size());
        } else {
            break;
        }
    }
    for (;;) {
        if (!text.empty() && isAsciiSpace(text.back())) {
            text.remove_suffix(1);
        } else if (text.ends_with(ideographicSpace)) {
            text.remove_suffix(ideographicSpace.size());
        } else {
            break;
        }
    }
    return text;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        if ((lead & 0xE0U) == 0xC0U) {
            length = 2;
        } else if ((lead & 0xF0U) == 0xE0U) {
            length = 3;
        } else if ((lead & 0xF8U) == 0xF0U) {
            length = 4;
        }
        // A sequence cut short advances by one byte: E4 B8 at the end of the text has 2 of its 3
        // bytes and counts as two characters.
        std::size_t valid = 1;
        while (valid < length && at + valid < text.size() &&
               (static_cast<unsigned char>(text[at + valid]) & 0xC0U) == 0x80U) {
            ++valid;
        }
        at += valid == length ? length : 1;
        ++count;
    }
    return count;
}

core::Text ftsPhrase(std::string_view text) {
    core::Text phrase = "\"";
    for (const char c : text) {
        phrase += c;
        if (c == '"') {
            phrase += '"';
        }
    }
    return phrase + "\"";
}

core::Text likeContaining(std::string_view text) {
    core::Text pattern = "%";
    for (const char c : text) {
        // The backslash must be escaped as well, or it would escape what follows. 50%_a becomes
        // %50\%\_a%.
        if (c == '\\' || c == '%' || c == '_') {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + "%";
}

}  // namespace csrc::archive
