// SPDX-License-Identifier: MIT
#include "browser/webkit/address_origin.hpp"

#include <glib.h>

#include <memory>

#include "platform/gtk/glib_ownership.hpp"

namespace csrc::browser::webkit {

namespace {

// Reduces an address to scheme, host and port, so that different spellings of one origin compare
// equal. originOfAddress lets GLib parse the address, then normalises each part; the GUri and the
// strings GLib allocates are held by owning pointers, so the early returns free them too.
struct UriUnref {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

core::Text lowered(const char* text) {
    const platform::gtk::CharPtr lower{g_ascii_strdown(text, -1)};
    return core::Text{lower.get()};
}

int defaultPort(const core::Text& scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    return 0;
}

}  // namespace

std::optional<core::Origin> originOfAddress(const core::Text& address) {
    const UriPtr uri{g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr)};
    if (!uri) {
        return std::nullopt;
    }
    const char* const scheme = g_uri_get_scheme(uri.get());
    const char* const host = g_uri_get_host(uri.get());
    if (scheme == nullptr || host == nullptr || *host == '\0') {
        return std::nullopt;
    }
    const platform::gtk::CharPtr asciiHost{g_hostname_to_ascii(host)};
    if (!asciiHost) {
        return std::nullopt;
    }
    core::Origin origin{lowered(scheme), lowered(asciiHost.get()), g_uri_get_port(uri.get())};
    // GLib reports -1 when the address names no port, so an address with :443 and one without it
    // give the same https origin.
    if (origin.port < 0) {
        origin.port = defaultPort(origin.scheme);
    }
    return origin;
}

}  // namespace csrc::browser::webkit
