// SPDX-License-Identifier: MIT
#include "monitor/connection_failure.hpp"

#include "core/user_texts.hpp"

namespace csrc::monitor {

std::optional<std::string_view> connectionFailureReason(browser::PageLoadReport::ConnectionFault fault) {
    using Fault = browser::PageLoadReport::ConnectionFault;
    switch (fault) {
        case Fault::nameNotResolved:
            return texts::connectionNameNotResolved;
        case Fault::refused:
            return texts::connectionRefused;
        case Fault::timedOut:
            return texts::connectionTimedOut;
        case Fault::dropped:
            return texts::connectionDropped;
        case Fault::unreachable:
            return texts::connectionUnreachable;
        case Fault::proxy:
            return texts::connectionProxy;
        case Fault::unknown:
            break;
    }
    return std::nullopt;
}

}  // namespace csrc::monitor
