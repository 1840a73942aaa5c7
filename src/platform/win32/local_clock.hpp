// SPDX-License-Identifier: MIT
#pragma once

// The clocks of the Win32 platform: the tick count that waits measure, and
// today's local date.

#include <cstdint>

#include "core/window_layer.hpp"

namespace csrc::platform::win32 {

// GetTickCount: milliseconds since the system started; wraps after 49.7 days.
std::uint32_t tickCount();

// Today in the local time zone, from one reading of the system clock; the
// system time has no 2038 limit.
core::LocalDate localDate();

}  // namespace csrc::platform::win32
