#pragma once

// Whether a page shown in the browser is the regulator's own: an alert must
// rest on a page of the site, not on one that a redirect or a script carried
// the browser to.

#include <string_view>

namespace csrc::monitor {

// True when the address begins with the site host (scheme, host and port;
// compared without regard to ASCII case, as URLs treat them) and the host
// ends there: at the end, or at "/", "?" or "#".
bool isOnSite(std::string_view address, std::string_view siteHost);

}  // namespace csrc::monitor
