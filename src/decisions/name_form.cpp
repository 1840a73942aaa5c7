// SPDX-License-Identifier: MIT
#include "decisions/name_form.hpp"

#include <array>

#include "decisions/characters.hpp"
#include "decisions/utf8.hpp"

namespace csrc::decisions {
namespace {

// Reduces a name to a form that can be compared byte by byte. folded decodes the text, drops
// spaces, line breaks and control characters, folds width and then turns bracket variants into (
// or ); foldForMatching returns that, and normaliseName also strips company suffixes from its end.
char32_t bracketOf(char32_t c) {
    switch (c) {
        case U'[':
        case U'【':
        case U'〔':
        case U'〖':
            return U'(';
        case U']':
        case U'】':
        case U'〕':
        case U'〗':
            return U')';
        default:
            return c;
    }
}

core::Text folded(std::string_view utf8Text) {
    core::Text form;
    form.reserve(utf8Text.size());
    forEachCharacter(utf8Text, [&](char32_t c) {
        // bracketOf has no case for the full-width ［, so width is folded before it.
        if (!isSpace(c) && !isLineBreak(c) && !isControl(c)) appendUtf8(form, bracketOf(foldWidth(c)));
    });
    return form;
}

}  // namespace

core::Text foldForMatching(std::string_view utf8Text) { return folded(utf8Text); }

core::Text normaliseName(std::string_view utf8Text) {
    // As UTF-8: a suffix found at the end of well-formed UTF-8 is whole characters.
    static constexpr std::array<std::string_view, 5> suffixes = {"股份有限公司", "有限责任公司", "有限公司", "(集团)",
                                                                 "集团"};
    core::Text form = folded(utf8Text);
    // 股份有限公司 is tried before 有限公司, or 股份 would stay behind; the loop repeats until a whole pass
    // drops nothing.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (const std::string_view suffix : suffixes) {
            if (form.ends_with(suffix)) {
                form.resize(form.size() - suffix.size());
                dropped = true;
            }
        }
    }
    return form;
}

}  // namespace csrc::decisions
