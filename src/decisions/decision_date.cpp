// SPDX-License-Identifier: MIT
#include "decisions/decision_date.hpp"

#include <cstdio>

#include "decisions/characters.hpp"
#include "decisions/numerals.hpp"

namespace csrc::decisions {
namespace {

constexpr int earliestYear = 1980;
constexpr int latestYear = 2100;

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysIn(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

struct Part {
    int value;
    std::size_t end;
};

// Four digits, Arabic or Chinese (二〇二六, 二零二六), then 年.
std::optional<Part> yearAt(const ReadingText& text, std::size_t at) {
    int value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const char32_t c = text[at + i];
        const int digit = isAsciiDigit(c) ? static_cast<int>(c - U'0') : c == U'两' ? -1 : chineseDigit(c);
        if (digit < 0) return std::nullopt;
        value = value * 10 + digit;
    }
    if (text[at + 4] != U'年' || text.bareNumberWithin(at, at + 5)) return std::nullopt;
    return Part{value, at + 5};
}

// One or two Arabic digits, or a Chinese numeral up to 三十一, then `unit`.
std::optional<Part> smallAt(const ReadingText& text, std::size_t at, char32_t unit) {
    std::size_t end = at;
    int value = 0;
    if (isAsciiDigit(text[at])) {
        while (end - at < 2 && isAsciiDigit(text[end])) value = value * 10 + static_cast<int>(text[end++] - U'0');
    } else {
        while (end - at < 3 && (chineseDigit(text[end]) > 0 || text[end] == U'十')) ++end;
        const std::optional<std::uint64_t> chinese = parseChineseInteger(text.folded().substr(at, end - at));
        if (end == at || !chinese) return std::nullopt;
        value = static_cast<int>(*chinese);
    }
    if (end == at || text[end] != unit || text.bareNumberWithin(at, end + 1)) return std::nullopt;
    return Part{value, end + 1};
}

// What may follow a signature on its line's end: nothing that goes on with
// a sentence, as 前, 起, 之, 内 and punctuation do after a deadline.
bool carriesOnAfter(char32_t c) {
    static constexpr std::u32string_view onward = U"前之起内以后止至到的期间届为向将左右,、;:.。";
    return onward.find(c) != std::u32string_view::npos;
}

// What may stand right before a date that a sentence leads into.
bool leadsInto(char32_t c) {
    static constexpr std::u32string_view into = U"于在自至止到即截为是从由前,、;:";
    return into.find(c) != std::u32string_view::npos;
}

// An authority's name is short; a longer stretch before a date on its line is
// a sentence.
constexpr std::size_t longestAuthority = 40;

// The start of the line that holds `at`, or nullopt when it lies further
// back than an authority's name would reach.
std::optional<std::size_t> lineStartOf(const ReadingText& text, std::size_t at) {
    for (std::size_t back = 0; back <= longestAuthority && back <= at; ++back) {
        if (at - back == 0 || text.startsLine(at - back)) return at - back;
    }
    return std::nullopt;
}

// The line before the date, if any, is an authority's name: "中国证监会",
// "中国证券监督管理委员会上海监管局", "（印章）".
bool authorityBefore(const ReadingText& text, std::size_t lineStart, std::size_t at) {
    if (lineStart == at) return true;
    for (std::size_t i = lineStart; i < at; ++i) {
        if (!isHan(text[i]) && text[i] != U'(' && text[i] != U')') return false;
    }
    const char32_t last = text[at - 1];
    return last == U'会' || last == U'局' || last == U')';
}

bool standsAsSignature(const ReadingText& text, std::size_t at, std::size_t end) {
    if (end < text.size() && (!text.startsLine(end) || carriesOnAfter(text[end]))) return false;
    const std::optional<std::size_t> lineStart = lineStartOf(text, at);
    if (!lineStart) return false;
    if (*lineStart == at && at > 0 && leadsInto(text[at - 1])) return false;
    return authorityBefore(text, *lineStart, at);
}

}  // namespace

core::Text CalendarDate::text() const {
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", year, month, day);
    return out;
}

std::optional<DateAt> readDateAt(const ReadingText& text, std::size_t at) {
    const std::optional<Part> year = yearAt(text, at);
    if (!year || year->value < earliestYear || year->value > latestYear) return std::nullopt;
    const std::optional<Part> month = smallAt(text, year->end, U'月');
    if (!month || month->value < 1 || month->value > 12) return std::nullopt;
    const std::optional<Part> day = smallAt(text, month->end, U'日');
    if (!day || day->value < 1 || day->value > daysIn(year->value, month->value)) return std::nullopt;
    return DateAt{{year->value, month->value, day->value}, day->end};
}

std::optional<CalendarDate> parseDate(std::string_view utf8Text) {
    const ReadingText text{utf8Text};
    const std::optional<DateAt> date = readDateAt(text, 0);
    if (!date || date->end != text.size()) return std::nullopt;
    return date->date;
}

std::optional<CalendarDate> findSignatureDate(const ReadingText& text, std::size_t from) {
    std::optional<CalendarDate> signature;
    for (std::size_t at = from; at + 4 < text.size(); ++at) {
        const char32_t c = text[at];
        if (!isAsciiDigit(c) && chineseDigit(c) < 0) continue;
        if (at > 0 && (isAsciiDigit(text[at - 1]) || chineseDigit(text[at - 1]) >= 0)) continue;
        const std::optional<DateAt> date = readDateAt(text, at);
        if (!date) continue;
        if (standsAsSignature(text, at, date->end)) signature = date->date;
        at = date->end - 1;
    }
    return signature;
}

}  // namespace csrc::decisions
