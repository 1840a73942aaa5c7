// SPDX-License-Identifier: MIT
#include "check/date_forms.hpp"

#include <array>
#include <cstddef>
#include <cstdio>

#include "check/answer_text.hpp"

namespace csrc::check {

namespace {

// Checks and reads dates by ASCII digits alone, whatever the locale. One function tests only the
// shape of a text; the other consumes its text from the front, through two lambdas that share and
// shorten the same view, then checks the calendar and writes the date in one fixed form.
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Only the shape counts, not the calendar: 2026-99-99 passes.
bool hasDateForm(std::string_view text) {
    if (text.size() != 10) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool separator = i == 4 || i == 7;
        if (separator ? text[i] != '-' : !isAsciiDigit(text[i])) {
            return false;
        }
    }
    return true;
}

std::optional<core::Text> entryDate(std::string_view text) {
    std::string_view rest = trimmed(text);
    // Stops after `most` digits and leaves any further one in rest, where the next mark fails to
    // match it. With no digit, rest stays as it was.
    const auto number = [&rest](std::size_t most) -> std::optional<int> {
        std::size_t digits = 0;
        int value = 0;
        while (digits < rest.size() && digits < most && isAsciiDigit(rest[digits])) {
            value = value * 10 + (rest[digits] - '0');
            ++digits;
        }
        if (digits == 0) {
            return std::nullopt;
        }
        rest.remove_prefix(digits);
        return value;
    };
    const auto separator = [&rest](std::string_view mark) {
        if (!rest.starts_with(mark)) {
            return false;
        }
        rest.remove_prefix(mark.size());
        return true;
    };
    const std::size_t yearDigits = rest.size();
    const std::optional<int> year = number(4);
    // The length consumed shows how many digits the year had: 26-1-5 uses up two and is refused.
    if (!year || yearDigits - rest.size() != 4) {
        return std::nullopt;
    }
    std::string_view mark;
    for (const std::string_view candidate : {"-", "/", ".", "年"}) {
        if (separator(candidate)) {
            mark = candidate;
            break;
        }
    }
    const std::optional<int> month = mark.empty() ? std::nullopt : number(2);
    // The second mark must match the first, so 2026-12/19 is refused; after 年 it must be 月.
    const bool secondMark = month && separator(mark == "年" ? "月" : mark);
    const std::optional<int> day = secondMark ? number(2) : std::nullopt;
    if (!day || (mark == "年" && !separator("日"))) {
        return std::nullopt;
    }
    // Refuses a third day digit, as in 2026-12-195. What follows a blank or 'T' is not examined.
    if (!rest.empty() && rest.front() != ' ' && rest.front() != 'T') {
        return std::nullopt;
    }
    static constexpr std::array<int, 12> monthDays{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
    // The month's range is tested first because it indexes monthDays. February has 29 there, so
    // the last test refuses that day in a common year such as 2026.
    if (*month < 1 || *month > 12 || *day < 1 || *day > monthDays[*month - 1] || (*month == 2 && *day == 29 && !leap)) {
        return std::nullopt;
    }
    // Ten characters and the closing null; the year has at most four digits by now.
    std::array<char, 11> written{};
    std::snprintf(written.data(), written.size(), "%04d-%02d-%02d", *year, *month, *day);
    return core::Text{written.data()};
}

}  // namespace csrc::check
