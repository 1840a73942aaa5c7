/*
 * Turns a settle time typed as text, in seconds, into whole milliseconds that fit a signed 32-bit
 * count. The text goes to GBK first, because there the full-width characters lie at a fixed
 * distance from ASCII and can be folded byte by byte; then the number at its start is read and the
 * rest ignored. Text without a leading number gives 0, and values beyond the range stop at its
 * ends. The steps depend on this order: the folding reads GBK byte pairs, and the number reader
 * knows only ASCII.
 */
#include "monitor/settle_delay.hpp"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

namespace csrc::monitor {

namespace {

struct IconvCloser {
    void operator()(iconv_t converter) const { iconv_close(converter); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// Length of the UTF-8 sequence that starts with this byte; 1 for a stray byte.
std::size_t utf8SequenceLength(unsigned char lead) {
    // Never 0, since toGbk skips this many bytes after a failure and must move on.
    if (lead >= 0xF5) return 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    // 0xC0 and 0xC1 could only start overlong forms, so they count as stray, like a continuation
    // byte.
    if (lead >= 0xC2 && lead < 0xE0) return 2;
    return 1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

Text toGbk(std::string_view utf8) {
    const IconvHandle converter{iconv_open("GBK", "UTF-8")};
    if (converter.get() == reinterpret_cast<iconv_t>(-1)) {
        return Text{utf8};
    }
    Text gbk;
    std::string buffer(4 * utf8.size() + 16, '\0');
    // iconv wants non-const pointers but does not write through the input.
    std::string input{utf8};
    char* in = input.data();
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        // Appended before the result is looked at: on a failure, the characters converted ahead of
        // the bad one are already in the buffer.
        gbk.append(buffer.data(), buffer.size() - outLeft);
        if (result != static_cast<std::size_t>(-1)) {
            break;
        }
        // The buffer filled up. iconv has moved the input position past what it converted, so the
        // next round resumes there with the buffer empty again.
        if (errno == E2BIG) {
            continue;
        }
        // A character GBK cannot hold, or a broken sequence: one "?" for it.
        const std::size_t skip = std::min(inLeft, utf8SequenceLength(static_cast<unsigned char>(*in)));
        gbk.push_back('?');
        in += skip;
        inLeft -= skip;
    }
    return gbk;
}

Text foldFullWidth(std::string_view gbk) {
    Text folded;
    folded.reserve(gbk.size());
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        // A single byte, or a lead byte at the very end with no trail to pair with: copied as it
        // is.
        if (lead < 0x81 || i + 1 == gbk.size()) {
            folded.push_back(gbk[i]);
            continue;
        }
        const auto trail = static_cast<unsigned char>(gbk[i + 1]);
        ++i;
        // Full-width ASCII lies 0x80 above plain ASCII in this row: a full-width "5" is A3 B5, and
        // B5 - 80 gives 35, the plain "5".
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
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

// Reads like strtod but whatever the locale, and takes no hexadecimal, infinity or NaN words. "
// 2.5s" gives 2.5, "1.2.3" gives 1.2, and "." or "-" gives 0.
double leadingDecimal(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t mantissaStart = pos;

    std::size_t digits = 0;
    bool point = false;
    while (pos < text.size() && (isDigit(text[pos]) || (text[pos] == '.' && !point))) {
        if (text[pos] == '.') {
            point = true;
        } else {
            ++digits;
        }
        ++pos;
    }
    if (digits == 0) {
        return 0.0;
    }
    const std::size_t mantissaEnd = pos;

    long long exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        // Looks ahead without moving pos: "2e" or "2e+" has no exponent digits, so it is read as
        // 2.
        std::size_t e = pos + 1;
        const bool negativeExponent = e < text.size() && text[e] == '-';
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < text.size() && isDigit(text[e])) {
            while (e < text.size() && isDigit(text[e])) {
                // Capped so that a long run of digits cannot overflow.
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
        // Counts the digits before the point, or minus the zeros right after it. "123e400" has
        // scale 3, and 403 is above 0, so infinity; "0.001e-400" has scale -2, and -402 gives 0.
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
    const double seconds = leadingDecimal(foldFullWidth(toGbk(settleText)));
    // Truncated toward zero: "1.2345" gives 1234.
    const double milliseconds = std::trunc(seconds * 1000.0);
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(milliseconds)) return 0;
    // Clamped before the cast, because casting a double outside the integer's range is undefined;
    // infinities end here too.
    if (milliseconds <= static_cast<double>(lowest)) return lowest;
    if (milliseconds >= static_cast<double>(highest)) return highest;
    return static_cast<std::int32_t>(milliseconds);
}

}  // namespace csrc::monitor
