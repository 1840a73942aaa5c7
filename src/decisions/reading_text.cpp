// SPDX-License-Identifier: MIT
#include "decisions/reading_text.hpp"

#include <algorithm>

#include "decisions/characters.hpp"
#include "decisions/utf8.hpp"

namespace csrc::decisions {
namespace {

// Turns raw UTF-8 into three parallel arrays (folded characters, written characters and marks)
// that share one index, and answers questions about positions in them. The constructor does all
// the filtering: it gathers a line into two buffers, classifies the finished line by its folded
// form, and then appends it to the arrays or drops it. The marks are bits, so that one character
// can both start a line and follow a dropped number. Nothing alters the arrays after construction,
// so a position found by one query stays valid for the others.
constexpr std::uint8_t lineStartMark = 1;
constexpr std::uint8_t bareNumberMark = 2;

// Only text lines reach the arrays. Of the kinds that are dropped, bareNumber alone leaves a mark,
// because it alone may have belonged to the text.
enum class LineKind { text, empty, pageMark, bareNumber };

// Gives 0 when `at` is at or past the end, so callers may probe beyond the last character.
std::size_t digitsFrom(std::u32string_view line, std::size_t at) {
    std::size_t end = at;
    while (end < line.size() && isAsciiDigit(line[end])) ++end;
    return end - at;
}

// A line that is only a page number: "3" (bare), or decorated: "-3-",
// "第3页", "第3页共5页", "3/5". A decorated one is surely a page number and
// nothing else; a bare one might be part of the text.
LineKind kindOf(std::u32string_view line) {
    if (line.empty()) return LineKind::empty;
    const std::size_t leading = digitsFrom(line, 0);
    // Three digits are the limit here, so "600" is a bare number but a line holding just "2026"
    // stays text. The decorated forms below accept four digits.
    if (leading == line.size()) return leading <= 3 ? LineKind::bareNumber : LineKind::text;
    // Reading line[leading] is in bounds because a line made wholly of digits has already
    // returned. For "3/5", leading and rest are both 1, and 1 + 1 + 1 equals the size of 3.
    if (leading >= 1 && leading <= 4 && line[leading] == U'/') {
        const std::size_t rest = digitsFrom(line, leading + 1);
        if (rest >= 1 && rest <= 4 && leading + 1 + rest == line.size()) return LineKind::pageMark;
    }
    std::size_t dashes = 0;
    while (dashes < line.size() && line[dashes] == U'-') ++dashes;
    if (dashes > 0) {
        const std::size_t digits = digitsFrom(line, dashes);
        std::size_t end = dashes + digits;
        while (end < line.size() && line[end] == U'-') ++end;
        // At least one closing dash is required, so "-3" stays text while "-3-" is a page mark.
        // The number of dashes on the two sides need not agree.
        if (digits >= 1 && digits <= 4 && end > dashes + digits && end == line.size()) return LineKind::pageMark;
        return LineKind::text;
    }
    // Returns the length of a match such as "第3页" (1 digit + 2 = 3), or 0 for no match, so the
    // result can be added directly to a position.
    const auto pageOf = [&](std::size_t at, char32_t opening) -> std::size_t {
        if (at >= line.size() || line[at] != opening) return 0;
        const std::size_t digits = digitsFrom(line, at + 1);
        if (digits < 1 || digits > 4 || at + 1 + digits >= line.size() || line[at + 1 + digits] != U'页') return 0;
        return digits + 2;
    };
    const std::size_t page = pageOf(0, U'第');
    if (page == 0) return LineKind::text;
    std::size_t end = page;
    if (end < line.size() && line[end] == U',') ++end;
    const std::size_t of = pageOf(end, U'共');
    // The second half is optional, but nothing else may follow. In "第3页,共5页" the first part ends
    // at 3, the comma moves that to 4, and 4 + 3 is the full size of 7.
    if (end == line.size() || (of > 0 && end + of == line.size())) return LineKind::pageMark;
    return LineKind::text;
}

}  // namespace

ReadingText::ReadingText(std::string_view utf8Text) {
    const std::u32string characters = decodeUtf8(utf8Text);
    // The input size is an upper bound: a kept space stands for at least one space read, and every
    // other character adds at most one.
    folded_.reserve(characters.size());
    written_.reserve(characters.size());
    marks_.reserve(characters.size());

    std::u32string lineFolded;
    std::u32string lineWritten;
    bool spaceSeen = false;
    bool bareNumberPending = false;
    const auto endLine = [&] {
        LineKind kind = kindOf(lineFolded);
        // A bare number before any text is the text itself ("600"), not a page's.
        if (kind == LineKind::bareNumber && folded_.empty()) kind = LineKind::text;
        // The flag outlives empty lines and page marks until the next text line takes it. Several
        // bare numbers in a row therefore leave one mark, and one after the last text line leaves
        // none.
        if (kind == LineKind::bareNumber) bareNumberPending = true;
        if (kind == LineKind::text) {
            for (std::size_t i = 0; i < lineFolded.size(); ++i) {
                std::uint8_t mark = 0;
                // Only the first character of a line carries marks. With "罚款", "12" and "万元" on
                // three lines, 万 gets both bits (1 | 2 = 3) and 元 gets 0.
                if (i == 0) mark = lineStartMark | (bareNumberPending ? bareNumberMark : 0);
                // The three arrays must grow together, since every query uses one index for all of
                // them.
                folded_.push_back(lineFolded[i]);
                written_.push_back(lineWritten[i]);
                marks_.push_back(mark);
            }
            bareNumberPending = false;
        }
        lineFolded.clear();
        lineWritten.clear();
        spaceSeen = false;
    };
    for (const char32_t c : characters) {
        if (isLineBreak(c)) {
            endLine();
        } else if (isSpace(c)) {
            // A space is only remembered here, because whether it is kept depends on the character
            // that follows. A run of spaces thus yields one at most.
            spaceSeen = true;
        } else if (!isControl(c)) {
            const char32_t folded = foldWidth(c);
            // Latin names keep their word spaces; everywhere else a space is noise.
            if (spaceSeen && !lineFolded.empty() && isLatinLetter(lineFolded.back()) && isLatinLetter(folded)) {
                // The space goes into both buffers to keep their indexes aligned.
                lineFolded.push_back(U' ');
                lineWritten.push_back(U' ');
            }
            spaceSeen = false;
            lineFolded.push_back(folded);
            lineWritten.push_back(c);
        }
    }
    // The last line may have no break after it and would otherwise be lost. If the text did end in
    // a break, this call sees an empty line and adds nothing.
    endLine();
}

bool ReadingText::startsLine(std::size_t at) const { return at < marks_.size() && (marks_[at] & lineStartMark); }

bool ReadingText::bareNumberBefore(std::size_t at) const { return at < marks_.size() && (marks_[at] & bareNumberMark); }

bool ReadingText::bareNumberWithin(std::size_t from, std::size_t to) const {
    // Starts at from + 1 because a mark on `from` itself tells of a number dropped before the
    // range. For [4, 7) the marks at 5 and 6 are checked.
    for (std::size_t at = from + 1; at < std::min(to, marks_.size()); ++at) {
        if (marks_[at] & bareNumberMark) return true;
    }
    return false;
}

bool ReadingText::hasAt(std::size_t at, std::u32string_view word) const {
    // The first test keeps the unsigned subtraction from wrapping and substr from throwing.
    return at <= folded_.size() && folded_.size() - at >= word.size() &&
           std::u32string_view{folded_}.substr(at, word.size()) == word;
}

std::size_t ReadingText::find(std::u32string_view word, std::size_t from, std::size_t to) const {
    const std::size_t end = std::min(to, folded_.size());
    if (from >= end || word.empty()) return std::u32string::npos;
    // The view is cut at `end`, so the whole word must fit before `to`. It still begins at 0, so
    // the result is a position in the full text.
    const std::size_t found = std::u32string_view{folded_}.substr(0, end).find(word, from);
    return found;
}

core::Text ReadingText::written(std::size_t from, std::size_t to) const {
    const std::size_t end = std::min(to, written_.size());
    if (from >= end) return {};
    return encodeUtf8(std::u32string_view{written_}.substr(from, end - from));
}

}  // namespace csrc::decisions
