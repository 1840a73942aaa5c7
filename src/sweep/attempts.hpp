// SPDX-License-Identifier: MIT
#pragma once

// Which outcomes a sweep tries once more. The site is known to hold back
// quick runs of requests: it answers 403, 429 or 503, an empty body, a short
// page or its home page instead of the list, or drops the connection. A
// region that met such an answer is checked again at the end of the sweep,
// after a pause that lets the site forget the run.

#include <cstdint>

#include "check/check_outcome.hpp"

namespace csrc::sweep {

inline constexpr int maximumAttempts = 2;
// Between the end of the last first check and the first second one.
inline constexpr std::int32_t retryPauseMilliseconds = 10'000;

// Whether an outcome may be the site's throttling rather than the page itself:
// an answer the site holds back with, a list or its data it did not give, a
// connection it dropped or refused. A name that cannot be resolved and a
// network that is down are not: no retry mends them.
bool looksThrottled(const check::PageEvidence& evidence, const check::CheckOutcome& outcome);

// Whether the page could not be reached for a fault of this machine's: its
// name not found, no route to the site, the proxy failing.
bool isThisMachinesFault(const check::PageEvidence& evidence);

}  // namespace csrc::sweep
