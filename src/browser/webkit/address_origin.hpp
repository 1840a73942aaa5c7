// SPDX-License-Identifier: MIT
#pragma once

// The origin of an address as GLib's URL parser reads it: the form in which
// the Monitor compares a page with the site.

#include <optional>

#include "core/browser_component.hpp"

namespace csrc::browser::webkit {

// Lower-case scheme; host in ASCII (punycode for an internationalised name),
// lower case; the port given, else the scheme's default (80 for http, 443 for
// https, 0 for any other). None for an address GLib rejects or one without a
// host.
std::optional<core::Origin> originOfAddress(const core::Text& address);

}  // namespace csrc::browser::webkit
