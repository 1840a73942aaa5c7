// SPDX-License-Identifier: MIT
#pragma once

// A decision's text made ready for reading by rules. Texts arrive from web
// pages, Word files and PDF extraction, and carry the noise of each: spaces
// inside words and numbers ("将 罚 款", "〔20 26 〕 53 号"), lines wrapped
// anywhere, and page numbers on lines of their own. The reading form keeps
// one character for each character that counts: no spaces (except one
// between two Latin letters), no line breaks, no page-number lines, each
// character folded (characters.hpp) and, beside it, as written. What the
// dropped parts were is kept as marks, so that a rule can still tell where a
// line began, or that a page number stood between two characters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.hpp"

namespace csrc::decisions {

class ReadingText {
public:
    explicit ReadingText(std::string_view utf8Text);

    std::size_t size() const { return folded_.size(); }
    // The folded character at `at`, or 0 past the end, so that a rule may
    // look one character ahead without a bound check.
    char32_t operator[](std::size_t at) const { return at < folded_.size() ? folded_[at] : U'\0'; }
    std::u32string_view folded() const { return folded_; }

    // Whether the character at `at` began a line of the text as written.
    bool startsLine(std::size_t at) const;
    // Whether a line holding nothing but a bare number (1 to 3 digits, most
    // often a page number, but perhaps a part of what surrounds it) was
    // dropped between the characters at at - 1 and at. Such a line before
    // any text is kept as text.
    bool bareNumberBefore(std::size_t at) const;
    // Whether such a line was dropped anywhere inside [from, to).
    bool bareNumberWithin(std::size_t from, std::size_t to) const;

    bool hasAt(std::size_t at, std::u32string_view word) const;
    // The first position in [from, to) where `word` begins, or npos.
    std::size_t find(std::u32string_view word, std::size_t from, std::size_t to = std::u32string::npos) const;

    // The characters of [from, to) as written, in UTF-8.
    core::Text written(std::size_t from, std::size_t to) const;

private:
    std::u32string folded_;
    std::u32string written_;
    std::vector<std::uint8_t> marks_;
};

}  // namespace csrc::decisions
