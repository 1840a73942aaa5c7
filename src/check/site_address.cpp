// SPDX-License-Identifier: MIT
#include "check/site_address.hpp"

#include <algorithm>

namespace csrc::check {

// Decides by origin whether an address belongs to the site, and reads the channelid out of an
// address. siteEntryAddress obtains the origin through the caller's originOf and lets isSiteOrigin
// accept it before it tries the HTTPS form.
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

core::Text channelOf(std::string_view address) {
    // The fragment goes first, so a "?" behind "#" is not taken for the start of the query.
    address = address.substr(0, address.find('#'));
    const std::size_t query = address.find('?');
    if (query == std::string_view::npos) {
        return {};
    }
    std::string_view rest = address.substr(query + 1);
    constexpr std::string_view name = "channelid=";
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('&'), rest.size());
        // Matches only at a parameter's start, and the first match wins:
        // "a=1&channelid=7&channelid=8" gives "7", undecoded.
        if (const std::string_view parameter = rest.substr(0, end); parameter.starts_with(name)) {
            return core::Text{parameter.substr(name.size())};
        }
        // The last parameter has no "&" after it; the bound keeps the step within the text.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return {};
}

std::optional<core::Text> siteEntryAddress(const core::Text& url, const core::Origin& site,
                                           const OriginReader& originOf) {
    const std::optional<core::Origin> origin = originOf(url);
    if (!origin || origin->host != site.host) {
        return std::nullopt;
    }
    if (isSiteOrigin(*origin, site)) {
        return url;
    }
    // The opposite case to isSiteOrigin's upgrade, which has already refused this link.
    if (site.scheme == "https" && site.port == 443 && origin->scheme == "http" && origin->port == 80) {
        return "https" + url.substr(4);
    }
    return std::nullopt;
}

}  // namespace csrc::check
