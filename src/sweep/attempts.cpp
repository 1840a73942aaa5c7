// SPDX-License-Identifier: MIT
#include "sweep/attempts.hpp"

#include "core/user_texts.hpp"

namespace csrc::sweep {

namespace {

using Fault = core::PageLoadReport::ConnectionFault;

// A name that cannot be resolved, or a network that is down, is this
// machine's state, not the site holding back: trying again changes nothing.
bool faultOfThisMachine(const core::PageLoadReport& load) {
    return load.connectionFault == Fault::nameNotResolved || load.connectionFault == Fault::unreachable ||
           load.connectionFault == Fault::proxy;
}

}  // namespace

bool looksThrottled(const check::PageEvidence& evidence, const check::CheckOutcome& outcome) {
    if (outcome.result != check::CheckResult::unreadable) {
        return false;
    }
    const core::PageLoadReport& load = evidence.load;
    if (load.failure == core::PageLoadReport::Failure::connection) {
        // A connection the site dropped or would not take.
        return !faultOfThisMachine(load);
    }
    const int status = load.httpStatus;
    return status == 403 || status == 429 || status == 503 || outcome.reason == core::texts::reasonNoList ||
           outcome.reason == core::texts::reasonListRefused ||
           outcome.reason.starts_with(core::texts::reasonListNeverCameBefore);
}

bool isThisMachinesFault(const check::PageEvidence& evidence) {
    return evidence.load.failure == core::PageLoadReport::Failure::connection && faultOfThisMachine(evidence.load);
}

}  // namespace csrc::sweep
