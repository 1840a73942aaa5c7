// SPDX-License-Identifier: MIT
#pragma once

// The program run with arguments: parse them, check the regions asked for in
// views that are never shown, and report on standard output, standard error
// and the desktop.

#include <span>
#include <string_view>

#include "core/text.hpp"

namespace csrc::sweep_webkit {

// The arguments after the program's name; returns the exit status. Pages
// are checked against siteHost with the window's loading bound.
int runSweepProgram(std::span<const std::string_view> arguments, const core::Text& siteHost, int loadBoundSeconds);

}  // namespace csrc::sweep_webkit
