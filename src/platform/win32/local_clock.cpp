// SPDX-License-Identifier: MIT
#include "platform/win32/local_clock.hpp"

#include <windows.h>

namespace csrc::platform::win32 {

// Reads the Win32 clocks; one GetLocalTime call fills the whole date, so midnight cannot split it.
std::uint32_t tickCount() { return GetTickCount(); }

core::LocalDate localDate() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay};
}

}  // namespace csrc::platform::win32
