// SPDX-License-Identifier: MIT
#include "decisions/utf8.hpp"

namespace csrc::decisions {

// Converts between UTF-8 bytes and code points. Decoding and strict checking both rest on
// utf8SequenceAt, so they agree on what is well formed: decodeUtf8 goes on past a bad byte with a
// replacement character, while firstInvalidUtf8 stops there and reports its offset. The lead byte
// is read without a bound check, so `at` must be less than the size of the bytes. A length of 0 is
// the only sign of failure, and callers must test it before advancing by it.
Utf8Sequence utf8SequenceAt(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {1, lead};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    // C0 and C1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    if (bytes.size() - at < length) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) return {0, 0};
        // Each continuation byte adds six bits: E7 BD 9A goes from 7 to 0x1FD to 0x7F5A, which is
        // 罚.
        value = (value << 6) | (next & 0x3F);
    }
    // `least` catches overlong forms the lead byte does not reveal, such as E0 80 80, whose value
    // 0 is below 0x800.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {0, 0};
    return {length, value};
}

std::u32string decodeUtf8(std::string_view bytes) {
    std::u32string text;
    text.reserve(bytes.size());
    forEachCharacter(bytes, [&](char32_t c) { text.push_back(c); });
    return text;
}

std::optional<std::size_t> firstInvalidUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const Utf8Sequence sequence = utf8SequenceAt(bytes, at);
        if (sequence.length == 0) return at;
        at += sequence.length;
    }
    return std::nullopt;
}

// Surrogates and values past U+10FFFF are not checked for, so the caller must pass a valid code
// point.
void appendUtf8(core::Text& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

core::Text encodeUtf8(std::u32string_view text) {
    core::Text out;
    // Three bytes a character covers everything below U+10000; characters above it take four and
    // may make the string grow.
    out.reserve(text.size() * 3);
    for (const char32_t c : text) appendUtf8(out, c);
    return out;
}

}  // namespace csrc::decisions
