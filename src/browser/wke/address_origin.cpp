// SPDX-License-Identifier: MIT
#include "browser/wke/address_origin.hpp"

#include <string_view>

namespace csrc::browser::wke {

namespace {

// Cuts an address into scheme, authority, host and port, dropping userinfo on the way, and gives
// no origin when the scheme or host is missing or the port is malformed. Only A to Z are lowered,
// whatever the locale.
core::Text lowered(std::string_view text) {
    core::Text lower{text};
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool isAsciiOnly(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80U) return false;
    }
    return true;
}

}  // namespace

std::optional<core::Origin> originOfAddress(const core::Text& address) {
    const std::string_view whole{address};
    const std::size_t schemeEnd = whole.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) {
        return std::nullopt;
    }
    const std::string_view rest = whole.substr(schemeEnd + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    // In "[::1]:8080" the search for the port's colon starts at the closing bracket, past the
    // address's own colons.
    const std::size_t bracketEnd = authority.starts_with('[') ? authority.find(']') : 0;
    if (bracketEnd == std::string_view::npos) {
        return std::nullopt;
    }
    if (const std::size_t colon = authority.find(':', bracketEnd); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty() || !isAsciiOnly(host)) {
        return std::nullopt;
    }
    core::Origin origin{lowered(whole.substr(0, schemeEnd)), lowered(host), 0};
    if (port.empty()) {
        origin.port = origin.scheme == "http" ? 80 : origin.scheme == "https" ? 443 : 0;
        return origin;
    }
    // Checked before the digits are summed, so the sum stays at 99999 or below; "000080" is
    // refused too.
    if (port.size() > 5) {
        return std::nullopt;
    }
    for (const char c : port) {
        if (c < '0' || c > '9') return std::nullopt;
        origin.port = origin.port * 10 + (c - '0');
    }
    if (origin.port > 65535) {
        return std::nullopt;
    }
    return origin;
}

}  // namespace csrc::browser::wke
