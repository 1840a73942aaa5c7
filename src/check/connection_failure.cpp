// SPDX-License-Identifier: MIT
#include "check/connection_failure.hpp"

#include "core/user_texts.hpp"

namespace csrc::check {

// Turns the engine's connection fault into the text a notice shows, with one case for each named
// fault. The switch has no default, so a compiler can warn when a new enumerator is left out.
std::optional<std::string_view> connectionFailureReason(core::PageLoadReport::ConnectionFault fault) {
    using Fault = core::PageLoadReport::ConnectionFault;
    switch (fault) {
        case Fault::nameNotResolved:
            return core::texts::connectionNameNotResolved;
        case Fault::refused:
            return core::texts::connectionRefused;
        case Fault::timedOut:
            return core::texts::connectionTimedOut;
        case Fault::dropped:
            return core::texts::connectionDropped;
        case Fault::unreachable:
            return core::texts::connectionUnreachable;
        case Fault::proxy:
            return core::texts::connectionProxy;
        case Fault::unknown:
            // Leaves the switch for the empty result below, so the caller can tell that there is
            // no reason to show.
            break;
    }
    return std::nullopt;
}

}  // namespace csrc::check
