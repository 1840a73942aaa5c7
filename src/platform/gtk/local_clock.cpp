// SPDX-License-Identifier: MIT
#include "platform/gtk/local_clock.hpp"

#include <glib.h>

#include <ctime>

namespace csrc::platform::gtk {

std::uint32_t tickCount() {
    // Divided in 64 bits before the cut, so the count runs through all 32-bit values and wraps
    // after about 49.7 days.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(g_get_monotonic_time()) / 1000U);
}

core::LocalDate localDate() {
    static_assert(sizeof(std::time_t) >= 8, "a 32-bit time_t ends in 2038");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace csrc::platform::gtk
