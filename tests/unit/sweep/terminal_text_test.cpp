// SPDX-License-Identifier: MIT
#include "sweep/terminal_text.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sweep/sweep_report.hpp"

namespace csrc::sweep {
namespace {

// Feeds both output paths the same kinds of awkward characters: terminalText replaces what would
// steer a terminal or break a line, while the JSON path keeps each character in escaped form.
TEST(TerminalText, LeavesNothingThatDrivesATerminalOrBreaksALine) {
    struct Case {
        std::string_view title, shown;
    };
    // Each control character gives one U+FFFD, however many bytes it has; tab, CR and LF give one
    // space each, so CR LF gives two. The literals are split because a hex escape would take in a
    // following b, c, d or digit.
    for (const auto& [title, shown] : {
             Case{"沪〔2026〕1号 A&B", "沪〔2026〕1号 A&B"},
             Case{"a\x1b[2Jb", "a\xEF\xBF\xBD[2Jb"},  // ESC: clears the screen
             Case{"a\x07\x7f"
                  "b",
                  "a\xEF\xBF\xBD\xEF\xBF\xBD"
                  "b"},  // BEL, DEL
             Case{"a\xC2\x9B"
                  "31mb",
                  "a\xEF\xBF\xBD"
                  "31mb"},  // CSI as a C1 control
             Case{"a\xE2\x80\xA8"
                  "b\xE2\x80\xA9"
                  "c\xC2\x85"
                  "d",
                  "a\xEF\xBF\xBD"
                  "b\xEF\xBF\xBD"
                  "c\xEF\xBF\xBD"
                  "d"},
             Case{"a\tb\r\nc", "a b  c"},
             Case{"a\xFF"
                  "b\xE6\x97",
                  "a\xEF\xBF\xBD"
                  "b\xEF\xBF\xBD"},  // not UTF-8, cut short
         }) {
        EXPECT_EQ(terminalText(title), shown) << title;
    }
}

TEST(TerminalText, JsonKeepsEveryCharacterEscapedWhereAReaderWouldEndALine) {
    // With ensure_ascii false, dump leaves U+2028, U+2029 and U+0085 as raw bytes, so escaping
    // them is left to escapedLineSeparators; ESC is escaped by dump itself.
    const core::Text json = escapedLineSeparators(nlohmann::json{
        {"title",
         "a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c\xC2\x85"
         "d\x1b"}}.dump(-1, ' ', false));
    EXPECT_EQ(json, R"({"title":"a\u2028b\u2029c\u0085d\u001b"})");
    // Parsing gives back the original bytes, so the escapes lose nothing.
    EXPECT_EQ(nlohmann::json::parse(json).at("title"),
              "a\xE2\x80\xA8"
              "b\xE2\x80\xA9"
              "c\xC2\x85"
              "d\x1b");
}

}  // namespace
}  // namespace csrc::sweep
