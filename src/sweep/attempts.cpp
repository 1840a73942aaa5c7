// SPDX-License-Identifier: MIT
#include "sweep/attempts.hpp"

#include "core/user_texts.hpp"

namespace csrc::sweep {

bool looksThrottled(const check::PageEvidence& evidence, const check::CheckOutcome& outcome) {
    if (outcome.result != check::CheckResult::unreadable) {
        return false;
    }
    const int status = evidence.load.httpStatus;
    // A connection the site dropped or would not take.
    return evidence.load.failure == core::PageLoadReport::Failure::connection || status == 403 || status == 429 ||
           status == 503 || outcome.reason == core::texts::reasonNoList;
}

}  // namespace csrc::sweep
