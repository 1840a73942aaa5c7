// SPDX-License-Identifier: MIT
#include "check/answer_text.hpp"

namespace csrc::check {

namespace {

// Reads page text as UTF-8 bytes, without decoding it. Trimming only narrows the view it is given,
// so its result lives as long as the caller's text, while folding, flattening and quoting build
// new texts. Folding trims first, and quoting flattens whatever it keeps.
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Bytes of the form 10xxxxxx continue a character: in C2 A0 only A0 does, so the pair counts as
// one.
bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool isScriptErrorText(std::string_view text) {
    std::size_t nameEnd = 0;
    while (nameEnd < text.size() && isAsciiLetter(text[nameEnd])) {
        ++nameEnd;
    }
    const std::string_view name = text.substr(0, nameEnd);
    const bool errorName = name.ends_with("Error") || name.ends_with("Exception");
    // "TypeError: x" and a bare "Error" match; "Error 5" does not, as a space follows the name.
    return errorName && (nameEnd == text.size() || text[nameEnd] == ':');
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view noBreakSpace = "\xC2\xA0";
    // One blank goes per turn, because ordinary and no-break spaces may alternate at either end.
    for (;;) {
        if (!text.empty() && isBlank(text.front())) {
            text.remove_prefix(1);
        } else if (text.starts_with(noBreakSpace)) {
            text.remove_prefix(noBreakSpace.size());
        } else if (!text.empty() && isBlank(text.back())) {
            text.remove_suffix(1);
        } else if (text.ends_with(noBreakSpace)) {
            text.remove_suffix(noBreakSpace.size());
        } else {
            return text;
        }
    }
}

core::Text foldedBlanks(std::string_view text) {
    core::Text line;
    bool blank = false;
    for (const char c : trimmed(text)) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        // A run of blanks is written only once a character follows it, as a single space.
        if (blank) {
            line += ' ';
            blank = false;
        }
        line += c;
    }
    return line;
}

core::Text onOneLine(std::string_view text) {
    core::Text line{text};
    for (char& c : line) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    return line;
}

core::Text quoted(std::string_view text, std::size_t maxCharacters) {
    std::size_t characters = 0;
    std::size_t cutAt = text.size();
    std::size_t keepFor = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isUtf8Continuation(text[i])) {
            continue;
        }
        // With a limit of 3, "abcd" is kept up to index 2 and becomes "ab…", while "abc" never
        // reaches a fourth character and stays whole.
        if (characters == maxCharacters - 1) {
            keepFor = i;
        }
        if (characters == maxCharacters) {
            cutAt = i;
            break;
        }
        ++characters;
    }
    if (cutAt == text.size()) {
        return onOneLine(text);
    }
    return onOneLine(text.substr(0, keepFor)) + "…";
}

}  // namespace csrc::check
