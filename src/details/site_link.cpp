// SPDX-License-Identifier: MIT
#include "details/site_link.hpp"

namespace csrc::details {

// Matches siteHost as a whole: for "h", "h" and "h/a" pass, "hx/a" does not.
bool onSite(const std::optional<core::Text>& url, const core::Text& siteHost) {
    return url && !siteHost.empty() && url->starts_with(siteHost) &&
           (url->size() == siteHost.size() || (*url)[siteHost.size()] == '/');
}

}  // namespace csrc::details
