// SPDX-License-Identifier: MIT
#pragma once

// The day a text begins with, written YYYY-MM-DD as the program writes
// every date it keeps, and the digits of such texts.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

namespace csrc::core {

// The number written in text[at, at + digits) when every one of them is an
// ASCII digit and the text is that long; nothing otherwise.
std::optional<int> asciiDigitsAt(std::string_view text, std::size_t at, std::size_t digits);

// The day of text[0, 10): four digits, '-', two, '-', two, a day that is in
// the calendar; nothing otherwise. What follows the tenth character is not
// looked at.
std::optional<std::chrono::sys_days> calendarDayAtStart(std::string_view text);

}  // namespace csrc::core
