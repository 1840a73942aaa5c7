// SPDX-License-Identifier: MIT
#include "sweep/time_stamp.hpp"

#include <charconv>
#include <chrono>

namespace csrc::sweep {

namespace {

// Turns a written time into UTC seconds in three steps: the fixed positions of date and time, an
// optional fraction, then the zone. digitsAt reads each number and rejects the whole text through
// its empty result. The zone must use up all that is left, so trailing characters or a missing
// zone give no instant.
std::optional<int> digitsAt(std::string_view text, std::size_t from, std::size_t length) {
    if (from + length > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    const char* const begin = text.data() + from;
    const auto [end, failure] = std::from_chars(begin, begin + length, value);
    // from_chars stops quietly at the first character that is no digit, so "1x" would pass as 1
    // without the check of end. It also takes a minus sign, which would let "-5" through as a
    // two-character number.
    if (failure != std::errc{} || end != begin + length || *begin == '-' || *begin == '+') {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::int64_t> instantOf(std::string_view time) {
    // YYYY-MM-DDTHH:MM:SS
    if (time.size() < 20 || time[4] != '-' || time[7] != '-' || (time[10] != 'T' && time[10] != ' ') ||
        time[13] != ':' || time[16] != ':') {
        return std::nullopt;
    }
    const auto year = digitsAt(time, 0, 4);
    const auto month = digitsAt(time, 5, 2);
    const auto day = digitsAt(time, 8, 2);
    const auto hour = digitsAt(time, 11, 2);
    const auto minute = digitsAt(time, 14, 2);
    const auto second = digitsAt(time, 17, 2);
    // Second 60 is let through for a leap second; it counts as the first second of the next
    // minute.
    if (!year || !month || !day || !hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    // Catches what the digits alone cannot show, such as month 13 or 30 February.
    if (!date.ok()) {
        return std::nullopt;
    }
    std::size_t at = 19;
    // The fraction is stepped over and dropped, so the instant is in whole seconds.
    if (at < time.size() && time[at] == '.') {
        do {
            ++at;
        } while (at < time.size() && time[at] >= '0' && time[at] <= '9');
    }
    std::int64_t offsetSeconds = 0;
    const std::string_view zone = time.substr(std::min(at, time.size()));
    if (zone == "Z" || zone == "z") {
        offsetSeconds = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        const auto zoneHours = digitsAt(zone, 1, 2);
        const auto zoneMinutes = digitsAt(zone, 4, 2);
        if (!zoneHours || !zoneMinutes || *zoneHours > 23 || *zoneMinutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (zone[0] == '-' ? -1 : 1) * (*zoneHours * 3600 + *zoneMinutes * 60);
    } else {
        return std::nullopt;
    }
    // The offset is subtracted because local time east of Greenwich runs ahead of UTC.
    // 2026-12-18T09:30:02+08:00 is day 20805: 1797552000 + 34202 - 28800 = 1797557402.
    const std::int64_t days = std::chrono::sys_days{date}.time_since_epoch().count();
    return days * 86400 + *hour * 3600 + *minute * 60 + *second - offsetSeconds;
}

}  // namespace csrc::sweep
