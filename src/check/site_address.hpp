// SPDX-License-Identifier: MIT
#pragma once

// Which addresses are the regulator's own: an alert must rest on a page of
// the site, not on one that a redirect or a script carried the browser to,
// and an entry is known by one address however the list linked it. Origins
// come from the browser component's URL parser, so case, default ports and
// internationalised names are already canonical.

#include <functional>
#include <optional>
#include <string_view>

#include "core/browser_component.hpp"
#include "core/text.hpp"

namespace csrc::check {

// The browser component's reading of an address's origin.
using OriginReader = std::function<std::optional<core::Origin>(const core::Text& address)>;

// Same scheme, host and port; or the site's plain-HTTP address upgraded to
// HTTPS on the same host, both on their default ports. An empty host is
// never the site.
bool isSiteOrigin(const core::Origin& page, const core::Origin& site);

// The channelid of an address's query; empty when it has none.
core::Text channelOf(std::string_view address);

// The address an entry's link is kept under: the link itself where it is on
// the site; a plain link to an HTTPS site's own page in its HTTPS form, so
// that one entry has one address; none for a link elsewhere.
std::optional<core::Text> siteEntryAddress(const core::Text& url, const core::Origin& site,
                                           const OriginReader& originOf);

}  // namespace csrc::check
