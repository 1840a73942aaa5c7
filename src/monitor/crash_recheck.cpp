// SPDX-License-Identifier: MIT
#include "monitor/crash_recheck.hpp"

namespace csrc::monitor {

// Decides on and logs a repeated check: a crash alone is not enough, since a date that was read
// stands even if the page's process crashed.
bool checksOnceMoreAfter(const CheckOutcome& outcome, const core::PageLoadReport& load) {
    return outcome.result == CheckResult::unreadable && load.pageProcessCrashed;
}

core::Text crashRecheckLogLine(const core::Text& region, const core::Text& address) {
    return "the page's process crashed during the check of " + region + "; checking " + address + " once more";
}

}  // namespace csrc::monitor
