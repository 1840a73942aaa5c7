// SPDX-License-Identifier: MIT
#pragma once

// Numbers as decisions write them: Arabic digits with thousands separators
// and a decimal point (41,412.79), Chinese numerals with their units
// (一千二百三十四万五千, 六十, 两百), the financial forms (壹贰叁…拾佰仟),
// and years written digit by digit (二〇二六). Amounts, dates, terms of a
// ban and document numbers are all read with these.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "decisions/reading_text.hpp"

namespace csrc::decisions {

// What stands at a position: no number; a number that cannot be read with
// confidence (a thousands group of the wrong length, a page number's dashes
// or a dropped page-number line inside it); or a number, which is
// mantissa / 10^decimals, ending before `end`.
struct NumberAt {
    enum class State { none, broken, read };
    State state = State::none;
    std::uint64_t mantissa = 0;
    int decimals = 0;
    std::size_t end = 0;
};

// Arabic digits at `at`, which must begin the run of digits (the character
// before it is not a digit, separator or dash of the same number).
NumberAt readArabicAt(const ReadingText& text, std::size_t at);

bool isChineseNumeral(char32_t c);
// 0 to 9 for the digits (〇, 零, 两 and the financial forms included), or -1.
int chineseDigit(char32_t c);

// The Chinese numeral at `at` with its units up to 亿, read strictly: a form
// a careful writer would not use (一百五 for 150 or 105, 十十) is broken.
NumberAt readChineseAt(const ReadingText& text, std::size_t at);

// A Chinese integer as a whole, e.g. "一千二百三十四万五千"; nullopt unless
// the whole text is one.
std::optional<std::uint64_t> parseChineseInteger(std::u32string_view numeral);

}  // namespace csrc::decisions
