// SPDX-License-Identifier: MIT
#include "details/base64_bytes.hpp"

#include <cstdint>

namespace csrc::details {

namespace {

// The value of a character of the alphabet, or -1.
int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    // Empty text passes this test and gives an empty string, not a failure.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t at = 0; at < text.size(); at += 4) {
        const bool last = at + 4 == text.size();
        // Padding is counted only at the end of the last group. An = anywhere else reaches
        // valueOf, gets -1 and makes the whole text fail.
        const std::size_t padding = last ? (text[at + 3] == '=' ? (text[at + 2] == '=' ? 2 : 1) : 0) : 0;
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const int value = i < 4 - padding ? valueOf(text[at + i]) : 0;
            if (value < 0) {
                return std::nullopt;
            }
            // Four values of 6 bits make 24 bits, with padded places as zeros: "TWE=" gives 19,
            // 22, 4 and 0, so 0x4D6100. With one padding character only the first two bytes are
            // kept, "Ma".
            group = (group << 6U) | static_cast<std::uint32_t>(value);
        }
        bytes.push_back(static_cast<char>((group >> 16U) & 0xFFU));
        if (padding < 2) {
            bytes.push_back(static_cast<char>((group >> 8U) & 0xFFU));
        }
        if (padding < 1) {
            bytes.push_back(static_cast<char>(group & 0xFFU));
        }
    }
    return bytes;
}

}  // namespace csrc::details
