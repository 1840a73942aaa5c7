// SPDX-License-Identifier: MIT
#pragma once

// A check whose page's process crashed is made once more before the program
// says it could not read a date. The engine's process can crash under an
// accessibility client (a screen reader) that reads a page while it changes;
// a check made afresh runs in a new process. Shared by the window and the
// sweep.

#include "core/browser_component.hpp"
#include "core/text.hpp"
#include "monitor/check_outcome.hpp"

namespace csrc::monitor {

// Whether a first attempt that ended so is made once more.
bool checksOnceMoreAfter(const CheckOutcome& outcome, const core::PageLoadReport& load);

// The log line that says so (no line break).
core::Text crashRecheckLogLine(const core::Text& region, const core::Text& address);

}  // namespace csrc::monitor
