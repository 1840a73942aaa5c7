// SPDX-License-Identifier: MIT
#include "archive/timestamps.hpp"

#include <array>
#include <cstdio>

#include "core/calendar_day.hpp"

namespace csrc::archive {

using core::asciiDigitsAt;

// Checks and converts the archive's textual times by fixed positions, without locale or time zone
// data. Calendar days are read by core::calendarDayAtStart, which looks at the start of a text
// only, so a bare date must also be exactly 10 characters long. utcSecondsOf goes from text to an
// instant and gives nothing for a malformed part; utcStamp goes from an instant to text.
bool isCalendarDate(std::string_view date) { return date.size() == 10 && core::calendarDayAtStart(date).has_value(); }

std::optional<std::int64_t> utcSecondsOf(std::string_view moment) {
    // 19 characters of date and time and at least one of zone make 20, so moment[19] below exists.
    if (moment.size() < 20 || moment[10] != 'T' || moment[13] != ':' || moment[16] != ':') {
        return std::nullopt;
    }
    const auto day = core::calendarDayAtStart(moment);
    const auto hour = asciiDigitsAt(moment, 11, 2);
    const auto minute = asciiDigitsAt(moment, 14, 2);
    const auto second = asciiDigitsAt(moment, 17, 2);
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
        // A point must have at least one digit after it; the digits themselves do not reach the
        // result.
        if (at == digitsFrom) {
            return std::nullopt;
        }
    }
    // Whatever is left must be the whole zone, so a missing zone or anything after it is refused
    // by the size test.
    const std::string_view zone = moment.substr(at);
    std::int64_t offsetSeconds = 0;
    if (zone != "Z") {
        const auto offsetHours = asciiDigitsAt(zone, 1, 2);
        const auto offsetMinutes = asciiDigitsAt(zone, 4, 2);
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' || !offsetHours ||
            !offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59) {
            return std::nullopt;
        }
        // "-05:30" gives -(18000 + 1800) = -19800.
        offsetSeconds = (*offsetHours * 3600 + *offsetMinutes * 60) * (zone[0] == '-' ? -1 : 1);
    }
    const std::int64_t days = day->time_since_epoch().count();
    // Local time is UTC plus the offset, so the offset is taken away: 09:30:02+08:00 is 34202 -
    // 28800 = 5402 seconds into the day, 01:30:02 UTC.
    return days * 86400 + *hour * 3600 + *minute * 60 + *second - offsetSeconds;
}

core::Text utcStamp(std::chrono::sys_seconds instant) {
    // floor rounds towards the past, so the time of day is not negative before 1970 either: one
    // second before the epoch is 23:59:59 of the day before.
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
