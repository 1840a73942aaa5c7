// SPDX-License-Identifier: MIT
#pragma once

// The times and dates the archive is given as text: a moment as the sweep
// writes it, local ISO 8601 with its offset ("2026-12-18T09:30:02+08:00"),
// kept as written and also as a UTC instant so that moments written in
// different offsets order rightly; a list's date, YYYY-MM-DD.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/text.hpp"

namespace csrc::archive {

// Seconds since 1970-01-01T00:00:00Z of a moment "YYYY-MM-DDTHH:MM:SS" with
// an optional fraction of a second (dropped) and an offset "+HH:MM",
// "-HH:MM" or "Z"; nothing for any other text.
std::optional<std::int64_t> utcSecondsOf(std::string_view moment);

// YYYY-MM-DD naming a day of the calendar.
bool isCalendarDate(std::string_view date);

// "20261218T013002Z": an instant in UTC, for names of files.
core::Text utcStamp(std::chrono::sys_seconds instant);

}  // namespace csrc::archive
