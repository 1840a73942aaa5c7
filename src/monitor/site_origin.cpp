// SPDX-License-Identifier: MIT
#include "monitor/site_origin.hpp"

namespace csrc::monitor {

bool isSiteOrigin(const core::Origin& page, const core::Origin& site) {
    if (site.host.empty() || page.host != site.host) {
        return false;
    }
    if (page == site) {
        return true;
    }
    // The site redirecting its plain address to HTTPS is still the site.
    return site.scheme == "http" && site.port == 80 && page.scheme == "https" && page.port == 443;
}

}  // namespace csrc::monitor
