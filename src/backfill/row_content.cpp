// SPDX-License-Identifier: MIT
#include "backfill/row_content.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "check/answer_text.hpp"
#include "details/decision_record.hpp"

namespace csrc::backfill {

namespace {

// The tags that end a line of the text where they open or close.
constexpr std::array<std::string_view, 18> lineTags{"br", "p",  "div", "li", "tr", "table", "ul", "ol",      "h1",
                                                    "h2", "h3", "h4",  "h5", "h6", "pre",   "hr", "section", "article"};

// The named references a decision's HTML uses; others stay as written.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> namedReferences{{
    {"nbsp", " "},
    {"amp", "&"},
    {"lt", "<"},
    {"gt", ">"},
    {"quot", "\""},
    {"apos", "'"},
    {"ldquo", "\u201C"},
    {"rdquo", "\u201D"},
    {"lsquo", "\u2018"},
    {"rsquo", "\u2019"},
    {"mdash", "\u2014"},
    {"ndash", "\u2013"},
    {"hellip", "\u2026"},
    {"middot", "\u00B7"},
    {"times", "\u00D7"},
    {"yen", "\u00A5"},
}};

// Works on single bytes: those of a multi-byte UTF-8 character match none of these and pass
// through whole.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Lowers byte by byte and keeps the length, so a position found in the lowered copy also holds in
// the original; htmlText relies on this to find closing tags.
core::Text lowered(std::string_view text) {
    core::Text low{text};
    std::ranges::transform(low, low.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return low;
}

void appendUtf8(core::Text& out, char32_t code) {
    // Zero, the surrogates and values above U+10FFFF are no characters to write in UTF-8 text: the
    // replacement character stands in for them.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = 0xFFFD;
    }
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // For U+4E2D the three bytes are E4, B8 and AD.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character a reference names ("#20013", "#x4E2D", "amp"), or nothing.
std::optional<core::Text> referenced(std::string_view name) {
    if (name.starts_with('#')) {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // The digits must be used up to the last one: "#12a" is no reference, nor is a number too
        // large for 32 bits. Both then stay in the text as written.
        if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
            return std::nullopt;
        }
        core::Text character;
        appendUtf8(character, code);
        return character;
    }
    // The match is case-sensitive, so "AMP" is not found.
    for (const auto& [known, character] : namedReferences) {
        if (name == known) {
            return core::Text{character};
        }
    }
    return std::nullopt;
}

// Runs of blanks as one space, each line trimmed, the empty ones left out.
core::Text tidiedLines(std::string_view text) {
    core::Text tidied;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const core::Text line = check::foldedBlanks(text.substr(0, end));
        if (!line.empty()) {
            // The break goes before each line but the first, so the result never ends in one.
            tidied += (tidied.empty() ? "" : "\n") + line;
        }
        // The last line has no break to skip; the bound keeps the removal within the text.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return tidied;
}

}  // namespace

// Goes once through the markup, copying text, dropping tags and comments and decoding references,
// then leaves the blanks and empty lines to tidiedLines. Nothing is checked for nesting, so
// unbalanced tags do no more than add or miss a line break.
core::Text htmlText(std::string_view html) {
    // Line breaks of the markup itself are blanks; those of its tags are kept apart as '\n'.
    core::Text text;
    std::size_t at = 0;
    while (at < html.size()) {
        const char c = html[at];
        // Tested before the tags, because "<!" opens one too and a comment may hold a '>' that
        // would end it early. One never closed takes the rest of the input with it.
        if (c == '<' && html.substr(at).starts_with("<!--")) {
            const std::size_t end = html.find("-->", at + 4);
            at = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        // A '<' before anything else is text, so "5 < 10" keeps its sign.
        const bool opensTag = c == '<' && at + 1 < html.size() &&
                              (std::isalpha(static_cast<unsigned char>(html[at + 1])) || html[at + 1] == '/' ||
                               html[at + 1] == '!' || html[at + 1] == '?');
        if (opensTag) {
            const std::size_t end = html.find('>', at);
            if (end == std::string_view::npos) {
                break;  // a tag cut short shows nothing
            }
            const std::string_view tag = html.substr(at + 1, end - at - 1);
            const bool closing = tag.starts_with('/');
            const std::string_view named = tag.substr(closing ? 1 : 0);
            // The name ends at the first blank or slash, so "BR/" and "br class=x" both give "br".
            const core::Text name =
                lowered(named.substr(0, std::min(named.find_first_of(" \t\r\n\f/>"), named.size())));
            at = end + 1;
            // What stands in a script or style element is not shown text, and may hold '<' itself:
            // it is skipped up to the end of its closing tag, or to the end of the input without
            // one.
            if (!closing && (name == "script" || name == "style")) {
                const std::size_t closed = lowered(html.substr(at)).find("</" + name);
                const std::size_t ended = closed == core::Text::npos ? closed : html.find('>', at + closed);
                at = ended == std::string_view::npos ? html.size() : ended + 1;
            } else if (std::ranges::find(lineTags, name) != lineTags.end()) {
                // Opening and closing tags both break the line: "<p>a</p><p>b</p>" gives empty
                // lines in between, which tidiedLines drops to leave "a" and "b".
                text += '\n';
            }
            continue;
        }
        if (c == '&') {
            // The semicolon must come within 32 bytes of the '&', so a lone '&' does not pair with
            // one far behind it.
            const std::size_t end = html.find(';', at);
            if (end != std::string_view::npos && end - at <= 32) {
                if (const std::optional<core::Text> character = referenced(html.substr(at + 1, end - at - 1))) {
                    // The decoded character goes straight to the output and is not read again:
                    // "&amp;lt;" becomes "&lt;", and "&lt;p&gt;" shows as "<p>" instead of acting
                    // as a tag.
                    text += *character;
                    at = end + 1;
                    continue;
                }
            }
        }
        text += isBlank(c) ? ' ' : c;
        ++at;
    }
    return tidiedLines(text);
}

// The plain content wins whenever it is more than blanks, and keeps its inner line breaks as they
// are; the HTML is converted only in its absence.
std::optional<core::Text> decisionTextOf(std::string_view content, std::string_view contentHtml) {
    const std::string_view plain = check::trimmed(content);
    const core::Text text = plain.empty() ? htmlText(contentHtml) : core::Text{plain};
    // A plain content that is too short gives nothing, even where the HTML holds more.
    if (!details::longEnoughForDecision(text)) {
        return std::nullopt;
    }
    return text;
}

}  // namespace csrc::backfill
