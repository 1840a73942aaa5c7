// SPDX-License-Identifier: MIT
#pragma once

// "scheme://host[:port]" of the plain ASCII addresses the tests use, as a
// browser component's parser reads it; the engines' own parsers are tested
// on their own.

#include <algorithm>
#include <optional>
#include <string>

#include "core/browser_component.hpp"

namespace csrc::testing {

inline std::optional<core::Origin> plainOrigin(const core::Text& address) {
    const std::size_t schemeEnd = address.find("://");
    if (schemeEnd == core::Text::npos) return std::nullopt;
    const core::Text scheme = address.substr(0, schemeEnd);
    const std::size_t hostStart = schemeEnd + 3;
    const std::size_t hostEnd = std::min(address.find_first_of("/?#", hostStart), address.size());
    core::Text host = address.substr(hostStart, hostEnd - hostStart);
    int port = scheme == "https" ? 443 : 80;
    if (const std::size_t colon = host.find(':'); colon != core::Text::npos) {
        port = std::stoi(host.substr(colon + 1));
        host.resize(colon);
    }
    if (host.empty()) return std::nullopt;
    return core::Origin{scheme, host, port};
}

}  // namespace csrc::testing
