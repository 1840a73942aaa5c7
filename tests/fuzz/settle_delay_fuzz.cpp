// SPDX-License-Identifier: MIT
// Fuzzes the settle-text conversion: it must never crash, and wherever the
// folded text starts with a plain decimal number it must agree with the C
// library's own reading of that number.

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include <locale.h>

#include "check/settle_delay.hpp"
#include "core/gbk_text.hpp"

namespace {

bool startsWithPlainDecimal(std::string_view text) {
    std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string_view::npos) return false;
    if (text[i] == '+' || text[i] == '-') ++i;
    if (i < text.size() && text[i] == '.') ++i;
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    // strtod would read "0x…" as hexadecimal.
    return !(text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X'));
}

std::int32_t referenceMilliseconds(const std::string& folded) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const double seconds = strtod_l(folded.c_str(), nullptr, cLocale);
    const double milliseconds = std::trunc(seconds * 1000.0);
    if (milliseconds <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (milliseconds >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(milliseconds);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text{reinterpret_cast<const char*>(data), size};
    const std::int32_t milliseconds = csrc::check::settleDelayMilliseconds(text);

    const std::string folded = csrc::check::foldFullWidth(csrc::core::toGbk(text));
    // Embedded NULs end the C library's reading early; compare only where both
    // see the same text.
    if (folded.find('\0') == std::string::npos && startsWithPlainDecimal(folded)) {
        if (milliseconds != referenceMilliseconds(folded)) std::abort();
    } else if (!startsWithPlainDecimal(folded) && milliseconds != 0) {
        std::abort();
    }
    return 0;
}
