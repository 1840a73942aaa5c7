// SPDX-License-Identifier: MIT
#include "archive/timestamps.hpp"

#include <array>
#include <cstdio>

namespace csrc::archive {

namespace {

// The number written in text[at, at + digits), when every one is a digit.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t digits) {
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

std::optional<std::chrono::sys_days> dayOf(std::string_view text) {
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    if (!year || !month || !day || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days{date};
}

}  // namespace

bool isCalendarDate(std::string_view date) { return date.size() == 10 && dayOf(date).has_value(); }

std::optional<std::int64_t> utcSecondsOf(std::string_view moment) {
    if (moment.size() < 20 || moment[10] != 'T' || moment[13] != ':' || moment[16] != ':') {
        return std::nullopt;
    }
    const auto day = dayOf(moment.substr(0, 10));
    const auto hour = digitsAt(moment, 11, 2);
    const auto minute = digitsAt(moment, 14, 2);
    const auto second = digitsAt(moment, 17, 2);
    // 60: a leap second, which counts as the next minute's first.
    if (!day || !hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    std::size_t at = 19;
    if (moment[at] == '.') {
        ++at;
        const std::size_t digitsFrom = at;
        while (at < moment.size() && moment[at] >= '0' && moment[at] <= '9') {
            ++at;
        }
        if (at == digitsFrom) {
            return std::nullopt;
        }
    }
    const std::string_view zone = moment.substr(at);
    std::int64_t offsetSeconds = 0;
    if (zone != "Z") {
        const auto offsetHours = digitsAt(zone, 1, 2);
        const auto offsetMinutes = digitsAt(zone, 4, 2);
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' || !offsetHours ||
            !offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (*offsetHours * 3600 + *offsetMinutes * 60) * (zone[0] == '-' ? -1 : 1);
    }
    const std::int64_t days = day->time_since_epoch().count();
    return days * 86400 + *hour * 3600 + *minute * 60 + *second - offsetSeconds;
}

core::Text utcStamp(std::chrono::sys_seconds instant) {
    const auto day = std::chrono::floor<std::chrono::days>(instant);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{instant - day};
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text.data();
}

}  // namespace csrc::archive
