// SPDX-License-Identifier: MIT
#include "decisions/name_form.hpp"

#include <array>

#include "decisions/characters.hpp"
#include "decisions/utf8.hpp"

namespace csrc::decisions {
namespace {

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

std::u32string folded(std::string_view utf8Text) {
    std::u32string form;
    for (const char32_t c : decodeUtf8(utf8Text)) {
        if (isSpace(c) || isLineBreak(c) || isControl(c)) continue;
        form.push_back(bracketOf(foldWidth(c)));
    }
    return form;
}

}  // namespace

core::Text foldForMatching(std::string_view utf8Text) { return encodeUtf8(folded(utf8Text)); }

core::Text normaliseName(std::string_view utf8Text) {
    static constexpr std::array<std::u32string_view, 5> suffixes = {U"股份有限公司", U"有限责任公司", U"有限公司",
                                                                    U"(集团)", U"集团"};
    std::u32string form = folded(utf8Text);
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (const std::u32string_view suffix : suffixes) {
            if (std::u32string_view{form}.ends_with(suffix)) {
                form.resize(form.size() - suffix.size());
                dropped = true;
            }
        }
    }
    return encodeUtf8(form);
}

}  // namespace csrc::decisions
