// SPDX-License-Identifier: MIT
#include "monitor/connection_failure.hpp"

#include "core/user_texts.hpp"

namespace csrc::monitor {

// Turns the kind of connection fault the engine reported into the user's wording. An unknown fault
// gives nothing, on which loadFailureReason falls back to the engine's own message; it asks here
// only when there is such a message.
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
            break;
    }
    return std::nullopt;
}

}  // namespace csrc::monitor
