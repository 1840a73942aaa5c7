// SPDX-License-Identifier: MIT
#pragma once

// The window classes of the program's own windows, registered once by the
// layer and unregistered when it goes.

#include <windows.h>

#include "platform/win32/handles.hpp"

namespace csrc::ui::win32 {

inline constexpr wchar_t mainWindowClassName[] = L"CsrcMonitorMainWindow";
inline constexpr wchar_t labelClassName[] = L"CsrcMonitorLabel";
inline constexpr wchar_t browserHostClassName[] = L"CsrcMonitorBrowserHost";

}  // namespace csrc::ui::win32
