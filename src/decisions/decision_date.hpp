// SPDX-License-Identifier: MIT
#pragma once

// The decision's date: the date it was signed, which closes the text
// ("中国证监会上海监管局" and "2026年10月12日" or "二〇二六年十月十二日" on
// the last lines). Dates in the body (when a violation happened) and an
// order's deadline ("请于2026年10月31日前…") are not it.

#include <compare>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/text.hpp"
#include "decisions/reading_text.hpp"

namespace csrc::decisions {

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;

    core::Text text() const;  // YYYY-MM-DD
    friend constexpr auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};

struct DateAt {
    CalendarDate date;
    std::size_t end = 0;
};

// A date at `at`, year, month and day each in Arabic digits (2026年10月12日)
// or Chinese numerals (二〇二六年十月十二日, the year digit by digit), and a
// day that the month has.
std::optional<DateAt> readDateAt(const ReadingText& text, std::size_t at);

// A text that is one date and nothing else.
std::optional<CalendarDate> parseDate(std::string_view utf8Text);

// The last date of the text, after `from`, that stands as a signature: alone
// at the end of its line, or after the authority's name on it, with nothing
// that carries a sentence on around it (于…, …前, …起, …内, a comma).
std::optional<CalendarDate> findSignatureDate(const ReadingText& text, std::size_t from = 0);

}  // namespace csrc::decisions
