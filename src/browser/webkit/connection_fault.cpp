// SPDX-License-Identifier: MIT
#include "browser/webkit/connection_fault.hpp"

#include <gio/gio.h>

namespace csrc::browser::webkit {

core::PageLoadReport::ConnectionFault connectionFaultOf(const GError* error) {
    using Fault = core::PageLoadReport::ConnectionFault;
    if (error == nullptr) {
        return Fault::unknown;
    }
    if (error->domain == G_RESOLVER_ERROR) {
        // Not found, or no name server answered: either way the name gave no address.
        return error->code == G_RESOLVER_ERROR_INTERNAL ? Fault::unknown : Fault::nameNotResolved;
    }
    if (error->domain != G_IO_ERROR) {
        return Fault::unknown;
    }
    switch (error->code) {
        case G_IO_ERROR_HOST_NOT_FOUND:
            return Fault::nameNotResolved;
        case G_IO_ERROR_CONNECTION_REFUSED:
            return Fault::refused;
        case G_IO_ERROR_TIMED_OUT:
            return Fault::timedOut;
        // Reset by the other end, or closed before the whole answer came.
        case G_IO_ERROR_CONNECTION_CLOSED:
        case G_IO_ERROR_PARTIAL_INPUT:
        case G_IO_ERROR_NOT_CONNECTED:
            return Fault::dropped;
        case G_IO_ERROR_NETWORK_UNREACHABLE:
        case G_IO_ERROR_HOST_UNREACHABLE:
            return Fault::unreachable;
        case G_IO_ERROR_PROXY_FAILED:
        case G_IO_ERROR_PROXY_AUTH_FAILED:
        case G_IO_ERROR_PROXY_NEED_AUTH:
        case G_IO_ERROR_PROXY_NOT_ALLOWED:
            return Fault::proxy;
        default:
            return Fault::unknown;
    }
}

}  // namespace csrc::browser::webkit
