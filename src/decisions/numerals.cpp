// SPDX-License-Identifier: MIT
#include "decisions/numerals.hpp"

#include "decisions/characters.hpp"

namespace csrc::decisions {
namespace {

// Past this many digits a number is not an amount, a date or a term.
constexpr std::size_t longestNumber = 18;

// Units inside a section below 万; 0 tells parseSection that c is none, so it goes on to try c as a
// digit.
int unitOf(char32_t c) {
    switch (c) {
        case U'十':
        case U'拾':
            return 10;
        case U'百':
        case U'佰':
            return 100;
        case U'千':
        case U'仟':
            return 1000;
        default:
            return 0;
    }
}

// 万 and 亿 split a numeral into sections and so have no value in unitOf; here they count as part of
// a run of numerals.
bool isBigUnit(char32_t c) { return c == U'万' || c == U'萬' || c == U'亿' || c == U'億'; }
bool isWan(char32_t c) { return c == U'万' || c == U'萬'; }
bool isYi(char32_t c) { return c == U'亿' || c == U'億'; }

bool isZero(char32_t c) { return c == U'零' || c == U'〇'; }

// 0 to 9999, with 零 between units; nullopt for a form that is not strict.
std::optional<std::uint64_t> parseSection(std::u32string_view s) {
    if (s.empty()) return std::nullopt;
    // 零 by itself is the one form in which a zero may open a section.
    if (s.size() == 1 && isZero(s[0])) return 0;
    std::uint64_t value = 0;
    // pending is a digit waiting for its unit, -1 for none; lastUnit starts above 千 so that 千 may
    // come first.
    int pending = -1;
    int lastUnit = 10000;
    bool zeroSeen = false;
    for (const char32_t c : s) {
        const int unit = unitOf(c);
        if (unit > 0) {
            // Units must fall from left to right: 一百二千 is rejected at 千, because 1000 is not below
            // 100.
            if (unit >= lastUnit) return std::nullopt;
            if (pending < 0) {
                // 十 alone opens a number: 十二 is 12.
                if (unit != 10 || value != 0 || zeroSeen) return std::nullopt;
                pending = 1;
            }
            value += static_cast<std::uint64_t>(pending) * static_cast<std::uint64_t>(unit);
            pending = -1;
            lastUnit = unit;
            zeroSeen = false;
            continue;
        }
        const int digit = chineseDigit(c);
        // Two digits with no unit between them are a number written digit by digit, such as 二〇二六,
        // and not a section.
        if (digit < 0 || pending >= 0) return std::nullopt;
        if (digit == 0) {
            if (zeroSeen || value == 0) return std::nullopt;
            zeroSeen = true;
            continue;
        }
        pending = digit;
    }
    if (pending >= 0) {
        // 一百五 may be 150 or 105; a decision writes 一百五十 or 一百零五.
        if ((lastUnit == 100 || lastUnit == 1000) && !zeroSeen) return std::nullopt;
        // 一千零五 ends here: value is 1000, 零 has been seen and 五 is still pending, which gives 1005.
        value += static_cast<std::uint64_t>(pending);
    } else if (zeroSeen) {
        // A 零 with nothing after it, as in 一百零, leaves the number unfinished.
        return std::nullopt;
    }
    return value;
}

// The part after a big unit: either opened by 零, or reaching down from the
// unit just below it (一万五千, not 一万五).
std::optional<std::uint64_t> parseRest(std::u32string_view rest, std::uint64_t atLeast,
                                       std::optional<std::uint64_t> (*parse)(std::u32string_view)) {
    if (rest.empty()) return 0;
    if (isZero(rest[0])) {
        const std::optional<std::uint64_t> value = parse(rest.substr(1));
        // 零 says that the unit just below is missing: 一万零五 is 10005, while 一万零五千 is rejected
        // because 5000 needs no 零.
        if (!value || *value == 0 || *value >= atLeast) return std::nullopt;
        return value;
    }
    const std::optional<std::uint64_t> value = parse(rest);
    if (!value || *value < atLeast) return std::nullopt;
    return value;
}

// Splits at the one 万 allowed and reads each side as a section of at most 9999, so the result
// stays below 10^8.
std::optional<std::uint64_t> parseBelowYi(std::u32string_view s) {
    std::size_t wan = std::u32string_view::npos;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (isWan(s[i])) {
            if (wan != std::u32string_view::npos) return std::nullopt;
            wan = i;
        }
    }
    if (wan == std::u32string_view::npos) return parseSection(s);
    const std::optional<std::uint64_t> high = parseSection(s.substr(0, wan));
    // With nothing before 万, parseSection has already returned nullopt, so 万 alone is no number.
    if (!high || *high == 0) return std::nullopt;
    const std::optional<std::uint64_t> low = parseRest(s.substr(wan + 1), 1000, parseSection);
    if (!low) return std::nullopt;
    return *high * 10000 + *low;
}

bool isDashLike(char32_t c) { return c == U'-'; }

}  // namespace

// -1 also covers units such as 十, which unitOf reads. 两 counts as 2 here, so a caller reading a
// year digit by digit has to exclude it itself.
int chineseDigit(char32_t c) {
    switch (c) {
        case U'零':
        case U'〇':
            return 0;
        case U'一':
        case U'壹':
            return 1;
        case U'二':
        case U'贰':
        case U'貳':
        case U'两':
            return 2;
        case U'三':
        case U'叁':
        case U'參':
            return 3;
        case U'四':
        case U'肆':
            return 4;
        case U'五':
        case U'伍':
            return 5;
        case U'六':
        case U'陆':
        case U'陸':
            return 6;
        case U'七':
        case U'柒':
            return 7;
        case U'八':
        case U'捌':
            return 8;
        case U'九':
        case U'玖':
            return 9;
        default:
            return -1;
    }
}

bool isChineseNumeral(char32_t c) { return chineseDigit(c) >= 0 || unitOf(c) > 0 || isBigUnit(c); }

std::optional<std::uint64_t> parseChineseInteger(std::u32string_view s) {
    std::size_t yi = std::u32string_view::npos;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (isYi(s[i])) {
            if (yi != std::u32string_view::npos) return std::nullopt;
            yi = i;
        }
    }
    if (yi == std::u32string_view::npos) return parseBelowYi(s);
    const std::optional<std::uint64_t> high = parseBelowYi(s.substr(0, yi));
    // With high below 100000 the result stays under 10^13, far within 64 bits.
    if (!high || *high == 0 || *high >= 100000) return std::nullopt;
    // The part after 亿 must reach 千万 unless 零 opens it: 一亿五千万 is 150000000 and 一亿零五万 is 100050000.
    const std::optional<std::uint64_t> low = parseRest(s.substr(yi + 1), 10'000'000, parseBelowYi);
    if (!low) return std::nullopt;
    return *high * 100'000'000 + *low;
}

// Finds the whole run first and checks it afterwards, so a broken number also has its end and a
// caller can go on from there.
NumberAt readArabicAt(const ReadingText& text, std::size_t at) {
    NumberAt number;
    if (!isAsciiDigit(text[at])) return number;
    std::size_t end = at;
    // A comma or point belongs to the number only between two digits; in "30,其中" the run ends
    // before the comma.
    while (isAsciiDigit(text[end]) ||
           ((text[end] == U',' || text[end] == U'.') && isAsciiDigit(text[end + 1]) && isAsciiDigit(text[end - 1]))) {
        ++end;
    }
    number.end = end;
    // Set before the checks, so that each early return below reports a broken number rather than
    // none.
    number.state = NumberAt::State::broken;
    // Dashes between digits are a page number pasted into the number: "6-3-0".
    if ((isDashLike(text[end]) && isAsciiDigit(text[end + 1])) ||
        (at >= 2 && isDashLike(text[at - 1]) && isAsciiDigit(text[at - 2]))) {
        return number;
    }
    if (text.bareNumberWithin(at, end)) return number;
    std::size_t digits = 0;
    std::size_t group = 0;  // digits since the last comma
    bool commaSeen = false;
    bool pointSeen = false;
    std::uint64_t mantissa = 0;
    for (std::size_t i = at; i < end; ++i) {
        const char32_t c = text[i];
        if (c == U',') {
            // The first group has at most three digits and each later one exactly three: 1234,567
            // is broken at its comma.
            if (pointSeen || (commaSeen ? group != 3 : group > 3)) return number;
            commaSeen = true;
            group = 0;
        } else if (c == U'.') {
            if (pointSeen || (commaSeen && group != 3)) return number;
            pointSeen = true;
        } else {
            // Decimals count as well. Eighteen digits fit in 64 bits, so mantissa cannot overflow.
            if (++digits > longestNumber) return number;
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - U'0');
            // The mantissa runs on across the point: 41,412.79 becomes 4141279 with decimals 2.
            if (pointSeen) {
                ++number.decimals;
            } else {
                ++group;
            }
        }
    }
    // No comma follows the last group to have it checked, so 1,23 is caught here.
    if (commaSeen && !pointSeen && group != 3) return number;
    number.state = NumberAt::State::read;
    number.mantissa = mantissa;
    return number;
}

NumberAt readChineseAt(const ReadingText& text, std::size_t at) {
    NumberAt number;
    if (!isChineseNumeral(text[at])) return number;
    std::size_t end = at;
    while (end < text.size() && end - at <= 2 * longestNumber && isChineseNumeral(text[end])) ++end;
    number.end = end;
    number.state = NumberAt::State::broken;
    // If a numeral still follows, the scan stopped at its limit and the run is too long to read.
    if (isChineseNumeral(text[end]) || text.bareNumberWithin(at, end)) return number;
    const std::optional<std::uint64_t> value = parseChineseInteger(text.folded().substr(at, end - at));
    if (!value) return number;
    number.state = NumberAt::State::read;
    number.mantissa = *value;
    return number;
}

}  // namespace csrc::decisions
