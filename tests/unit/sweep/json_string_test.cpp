// SPDX-License-Identifier: MIT
// Texts as the JSON strings of the outputs that write their JSON themselves.
#include "sweep/json_string.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace csrc::sweep {
namespace {

// Puts a table of raw texts through jsonString and compares each result, quotes included, with the
// exact JSON string expected: control characters and the Unicode line separators come out escaped,
// while Chinese text and the slash pass unchanged.
TEST(JsonString, ControlCharactersAreEscapedAndInvalidBytesReplaced) {
    // The text with a NUL is built with its length, 7, since a bare literal would end at the NUL.
    // The bytes FF C0 AF give three replacement characters, one for each bad byte, not one for the
    // run of them.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"中国证监会", "\"中国证监会\""},
        {"say \"no\" \\ /", "\"say \\\"no\\\" \\\\ /\""},
        {"tab\tline\nreturn\r", "\"tab\\tline\\nreturn\\r\""},
        {"\x1B[2Jbell\x07", "\"\\u001b[2Jbell\\u0007\""},
        {std::string{"nul\0end", 7}, "\"nul\\u0000end\""},
        {"del\x7F", "\"del\\u007f\""},
        {"next\u0085line", "\"next\\u0085line\""},
        {"\u2028\u2029", "\"\\u2028\\u2029\""},
        {"bad\xFF\xC0\xAF", "\"bad\\ufffd\\ufffd\\ufffd\""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(jsonString(text), expected) << text;
    }
}

}  // namespace
}  // namespace csrc::sweep
