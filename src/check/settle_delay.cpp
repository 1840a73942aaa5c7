// SPDX-License-Identifier: MIT
#include "check/settle_delay.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/gbk_text.hpp"

namespace csrc::check {

namespace {

// Turns the settle text into a count of milliseconds in stages: settleDelayMilliseconds converts
// it to GBK, foldFullWidth rewrites full-width characters as ASCII, leadingDecimal reads the
// number at the front, and the result is scaled, truncated and clamped. Text without a leading
// number ends as 0, not as an error. The character tests use fixed ASCII sets, so the C locale has
// no say in them.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

core::Text foldFullWidth(std::string_view gbk) {
    core::Text folded;
    folded.reserve(gbk.size());
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        // A byte below 0x81 is a character by itself. A lead byte at the very end has no second
        // byte, so it is copied alone rather than read past the end.
        if (lead < 0x81 || i + 1 == gbk.size()) {
            folded.push_back(gbk[i]);
            continue;
        }
        const auto trail = static_cast<unsigned char>(gbk[i + 1]);
        // Skips the second byte in every branch below; it may lie in the ASCII range and must not
        // be taken for a character of its own.
        ++i;
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
            // Full-width "1" is 0xA3 0xB1, and 0xB1 - 0x80 = 0x31, ASCII "1".
            folded.push_back(static_cast<char>(trail - 0x80));
        } else if (lead == 0xA1 && trail == 0xA1) {
            folded.push_back(' ');
        } else if (lead == 0xA1 && trail == 0xAB) {
            folded.push_back('~');
        } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
            folded.push_back('*');
        } else {
            folded.push_back(static_cast<char>(lead));
            folded.push_back(static_cast<char>(trail));
        }
    }
    return folded;
}

double leadingDecimal(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t mantissaStart = pos;

    std::size_t digits = 0;
    bool point = false;
    // A second point ends the number, so "1.5.2" reads as 1.5.
    while (pos < text.size() && (isDigit(text[pos]) || (text[pos] == '.' && !point))) {
        if (text[pos] == '.') {
            point = true;
        } else {
            ++digits;
        }
        ++pos;
    }
    // A sign or a point alone is no number: "-" and "." give 0, while ".5" and "5." go on.
    if (digits == 0) {
        return 0.0;
    }
    const std::size_t mantissaEnd = pos;

    long long exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        // The exponent is scanned with its own index, and pos follows only once a digit is found;
        // "2e+" therefore reads as 2.
        std::size_t e = pos + 1;
        const bool negativeExponent = e < text.size() && text[e] == '-';
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < text.size() && isDigit(text[e])) {
            while (e < text.size() && isDigit(text[e])) {
                // Capped so that a long run of digits cannot overflow. The capped value serves
                // only the out-of-range case below; from_chars reads the exponent's digits itself.
                exponent = std::min(exponent * 10 + (text[e] - '0'), 1'000'000'000LL);
                ++e;
            }
            if (negativeExponent) exponent = -exponent;
            pos = e;
        }
    }

    // from_chars takes no "+", so parse from the mantissa with our own sign.
    const std::string_view number = text.substr(mantissaStart, pos - mantissaStart);
    double magnitude = 0.0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), magnitude, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: tell which by the decimal
        // exponent of the first significant digit.
        const std::string_view mantissa = text.substr(mantissaStart, mantissaEnd - mantissaStart);
        // Ends as the decimal position of the first significant digit: "123.4" gives 3, "0.05"
        // gives -1. With e400 the first sums to 403, an infinity; with e-400 the second sums to
        // -401, a zero.
        long long scale = 0;
        bool seenPoint = false;
        bool significant = false;
        for (const char c : mantissa) {
            if (c == '.') {
                seenPoint = true;
            } else if (!significant && c == '0') {
                if (seenPoint) --scale;
            } else {
                significant = true;
                if (!seenPoint) ++scale;
            }
        }
        magnitude = (scale + exponent > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc{} || end != number.data() + number.size()) {
        return 0.0;
    }
    return negative ? -magnitude : magnitude;
}

std::int32_t settleDelayMilliseconds(std::string_view settleText) {
    const double seconds = leadingDecimal(foldFullWidth(core::toGbk(settleText)));
    // Truncation comes after scaling, so "1.5" keeps its fraction and gives 1500.
    const double milliseconds = std::trunc(seconds * 1000.0);
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    // These tests must precede the cast, since converting a NaN or an out-of-range double to an
    // integer is undefined behaviour. An infinity lands on one of the two ends.
    if (std::isnan(milliseconds)) return 0;
    if (milliseconds <= static_cast<double>(lowest)) return lowest;
    if (milliseconds >= static_cast<double>(highest)) return highest;
    return static_cast<std::int32_t>(milliseconds);
}

}  // namespace csrc::check
