// SPDX-License-Identifier: MIT
#pragma once

// Whether a link leads to the site itself (its scheme, host and port, then
// nothing or a path): only the site's own pages and files are read.

#include <optional>

#include "core/text.hpp"

namespace csrc::details {

bool onSite(const std::optional<core::Text>& url, const core::Text& siteHost);

}  // namespace csrc::details
