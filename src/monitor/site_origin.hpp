// SPDX-License-Identifier: MIT
#pragma once

// Whether a page shown in the browser is the regulator's own: an alert must
// rest on a page of the site, not on one that a redirect or a script carried
// the browser to. Origins come from the browser component's URL parser, so
// case, default ports and internationalised names are already canonical.

#include "core/browser_component.hpp"

namespace csrc::monitor {

// Same scheme, host and port; or the site's plain-HTTP address upgraded to
// HTTPS on the same host, both on their default ports. An empty host is
// never the site.
bool isSiteOrigin(const core::Origin& page, const core::Origin& site);

}  // namespace csrc::monitor
