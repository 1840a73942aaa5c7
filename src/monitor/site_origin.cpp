#include "monitor/site_origin.hpp"

#include <algorithm>

namespace csrc::monitor {

namespace {

char lowered(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool isOnSite(std::string_view address, std::string_view siteHost) {
    while (!siteHost.empty() && siteHost.back() == '/') {
        siteHost.remove_suffix(1);
    }
    if (siteHost.empty() || address.size() < siteHost.size() ||
        !std::equal(siteHost.begin(), siteHost.end(), address.begin(),
                    [](char a, char b) { return lowered(a) == lowered(b); })) {
        return false;
    }
    // "https://site.example.org" must not pass for "https://site.example",
    // nor "https://site.example@elsewhere" or ":8443" for the site itself.
    const std::string_view rest = address.substr(siteHost.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace csrc::monitor
