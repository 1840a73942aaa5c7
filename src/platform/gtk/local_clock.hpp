// SPDX-License-Identifier: MIT
#pragma once

// The clocks of the GTK platform: the tick count that waits measure, and
// today's local date.

#include <cstdint>

#include "core/window_layer.hpp"

namespace csrc::platform::gtk {

// Milliseconds of the monotonic clock, cut to 32 bits: the count wraps.
std::uint32_t tickCount();

// Today in the local time zone.
core::LocalDate localDate();

}  // namespace csrc::platform::gtk
