// SPDX-License-Identifier: MIT
#include "core/calendar_day.hpp"

namespace csrc::core {

// Reads a date from the front of a text: calendarDayAtStart checks the length and hyphens,
// asciiDigitsAt reads the three numbers, and chrono judges whether the day exists. Failure gives
// an empty optional.
std::optional<int> asciiDigitsAt(std::string_view text, std::size_t at, std::size_t digits) {
    if (text.size() < at + digits) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<std::chrono::sys_days> calendarDayAtStart(std::string_view text) {
    // The length is tested first, so that indexes 4 and 7 are within the text.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const auto year = asciiDigitsAt(text, 0, 4);
    const auto month = asciiDigitsAt(text, 5, 2);
    const auto day = asciiDigitsAt(text, 8, 2);
    if (!year || !month || !day) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    // Must precede the conversion, which would carry 2023-02-29 over to 1 March.
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days{date};
}

}  // namespace csrc::core
