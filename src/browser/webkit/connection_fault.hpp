// SPDX-License-Identifier: MIT
#pragma once

// What became of a failed connection, read from the error that WebKitGTK's
// load-failed hands over: the network process's own error, with GIO's
// resolver and I/O domains and codes.

#include <glib.h>

#include "core/browser_component.hpp"

namespace csrc::browser::webkit {

core::PageLoadReport::ConnectionFault connectionFaultOf(const GError* error);

}  // namespace csrc::browser::webkit
