// SPDX-License-Identifier: MIT
#include "decisions/amount.hpp"

#include <limits>

#include "decisions/characters.hpp"
#include "decisions/numerals.hpp"

namespace csrc::decisions {
namespace {

// Ten thousand 亿 yuan: no fine or confiscation comes near it, so a larger
// number is a misreading.
constexpr std::int64_t largestFen = 100'000'000'000'000'000;

bool isYuan(char32_t c) { return c == U'元' || c == U'圆'; }

// 0 means no multiplier, which readAt uses to decide whether to step over the character.
int multiplierExponent(char32_t c) {
    if (c == U'万' || c == U'萬') return 4;
    if (c == U'亿' || c == U'億') return 8;
    return 0;
}

// mantissa / 10^decimals * 10^exponent yuan in fen, or nullopt when it is not
// a whole number of fen or too large.
std::optional<std::int64_t> fenOf(std::uint64_t mantissa, int decimals, int exponent) {
    // The power of ten that turns the mantissa into fen, with 2 added for 100 fen to the yuan.
    // 1.5亿 has mantissa 15, one decimal and exponent 8, so scale is 9 and the result
    // 15,000,000,000 fen.
    int scale = exponent + 2 - decimals;
    // Trailing zeros beyond the fen lose nothing: 1.500 goes from 1500 at scale -1 to 150 at scale
    // 0, while 1.505 keeps its negative scale and is refused below.
    while (scale < 0 && mantissa % 10 == 0 && mantissa != 0) {
        mantissa /= 10;
        ++scale;
    }
    if (scale < 0) {
        if (mantissa != 0) return std::nullopt;
        scale = 0;
    }
    std::uint64_t fen = mantissa;
    for (int i = 0; i < scale; ++i) {
        // Tested before multiplying, so the product can neither pass the limit nor wrap.
        if (fen > static_cast<std::uint64_t>(largestFen) / 10) return std::nullopt;
        fen *= 10;
    }
    // Still needed when scale is 0 and the loop never ran.
    if (fen > static_cast<std::uint64_t>(largestFen)) return std::nullopt;
    return static_cast<std::int64_t>(fen);
}

// Shared by readAmountAt, which insists on 元 or 圆, and parseAmount, which does not.
AmountAt readAt(const ReadingText& text, std::size_t at, bool yuanRequired) {
    AmountAt amount;
    NumberAt number = readArabicAt(text, at);
    bool chinese = false;
    // Chinese numerals are tried only when no Arabic number starts here; a broken Arabic one stays
    // broken.
    if (number.state == NumberAt::State::none) {
        number = readChineseAt(text, at);
        chinese = true;
    }
    if (number.state == NumberAt::State::none) return amount;
    std::size_t end = number.end;
    bool broken = number.state == NumberAt::State::broken;
    // A page number pasted into an Arabic number: "6-3-0万元" is one broken amount.
    while (!chinese && text[end] == U'-' && isAsciiDigit(text[end + 1])) {
        end += 1;
        while (isAsciiDigit(text[end]) || text[end] == U',' || text[end] == U'.') ++end;
        broken = true;
    }
    // For a Chinese numeral the multiplier is not applied here, so the numeral reader's value has
    // to include it already.
    const int exponent = chinese ? 0 : multiplierExponent(text[end]);
    if (exponent > 0) ++end;
    if (isYuan(text[end])) {
        ++end;
    } else if (yuanRequired) {
        return amount;
    }
    // Set before the value is judged, so a broken amount still reports where it ends.
    amount.end = end;
    if (text.bareNumberWithin(at, end)) broken = true;
    const std::optional<std::int64_t> fen = broken ? std::nullopt : fenOf(number.mantissa, number.decimals, exponent);
    if (!fen) {
        amount.state = AmountAt::State::broken;
        return amount;
    }
    amount.state = AmountAt::State::read;
    amount.amount = Amount::ofFen(*fen);
    return amount;
}

}  // namespace

core::Text Amount::text() const {
    core::Text out = std::to_string(fen_ / 100);
    // 4141279 fen leaves 79 and gives "41412.79"; 50 fen leaves 50, whose last zero is dropped,
    // giving "0.5".
    const std::int64_t fraction = fen_ % 100;
    if (fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
    }
    return out;
}

std::optional<Amount> add(Amount a, Amount b) {
    std::int64_t sum = 0;
    // The builtin reports overflow instead of performing an undefined signed addition.
    if (__builtin_add_overflow(a.fen(), b.fen(), &sum)) return std::nullopt;
    return Amount::ofFen(sum);
}

AmountAt readAmountAt(const ReadingText& text, std::size_t at) { return readAt(text, at, true); }

std::optional<Amount> parseAmount(std::string_view utf8Text) {
    const ReadingText text{utf8Text};
    // The 3 counts characters of the decoded text, not UTF-8 bytes.
    std::size_t at = text.hasAt(0, U"人民币") ? 3 : 0;
    const AmountAt amount = readAt(text, at, false);
    if (amount.state != AmountAt::State::read) return std::nullopt;
    at = amount.end;
    if (text[at] == U'整') ++at;
    // Anything left over rejects the whole text.
    if (at != text.size()) return std::nullopt;
    return amount.amount;
}

}  // namespace csrc::decisions
