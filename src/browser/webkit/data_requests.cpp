// SPDX-License-Identifier: MIT
#include "browser/webkit/data_requests.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace csrc::browser::webkit {

namespace {

// Sorts a page's requests and their answers by plain string tests on addresses and headers.
// isDataRequest first demands a GET to the page's host, then accepts clear signs of a script's
// request, and only then falls back on ruling out static files and other kinds. refusalOf judges
// the answer separately and is told by its caller whether JSON was asked for.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

core::Text lowered(std::string_view text) {
    core::Text out{text};
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// The path of an address, without its query or fragment.
std::string_view pathOf(std::string_view uri) {
    const std::size_t scheme = uri.find("://");
    if (scheme == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = uri.substr(scheme + 3);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
        return "/";
    }
    const std::string_view path = rest.substr(slash);
    return path.substr(0, path.find_first_of("?#"));
}

bool hasStaticExtension(std::string_view uri) {
    static constexpr std::array<std::string_view, 20> extensions{
        ".js",   ".mjs",   ".css", ".png", ".jpg", ".jpeg", ".gif",  ".svg", ".ico", ".webp",
        ".woff", ".woff2", ".ttf", ".otf", ".eot", ".mp4",  ".webm", ".mp3", ".ogg", ".avif"};
    // Only the path is tested, so /get?f=a.js does not count as a script, while /A.JS?v=2 does.
    const core::Text path = lowered(pathOf(uri));
    return std::any_of(extensions.begin(), extensions.end(),
                       [&path](std::string_view extension) { return path.ends_with(extension); });
}

// A kind the engine names in Accept when it loads a style sheet, an image or
// a document, never for a script's data.
bool acceptsOnlyOtherKinds(std::string_view accept) {
    const core::Text kinds = lowered(accept);
    return kinds.starts_with("text/css") || kinds.starts_with("image/") || kinds.starts_with("video/") ||
           kinds.starts_with("audio/") || kinds.starts_with("text/html");
}

}  // namespace

core::Text hostOf(std::string_view uri) {
    const core::Text lower = lowered(uri.substr(0, 8));
    if (!lower.starts_with("http://") && !lower.starts_with("https://")) {
        return {};
    }
    std::string_view rest = uri.substr(uri.find("://") + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    rest = rest.substr(rest.find('@') == std::string_view::npos ? 0 : rest.find('@') + 1);
    // An IPv6 host has colons of its own, so it is cut at the bracket: [::1]:80 gives [::1].
    if (rest.starts_with('[')) {
        return lowered(rest.substr(0, rest.find(']') + 1));
    }
    return lowered(rest.substr(0, rest.find(':')));
}

bool asksForJson(const RequestSeen& request) {
    return lowered(request.accept).find("json") != core::Text::npos ||
           request.uri.find("_isJson=true") != std::string_view::npos;
}

bool isDataRequest(const RequestSeen& request, std::string_view pageHost) {
    // The empty pageHost has to be turned away first: hostOf is empty for an address that is not
    // http or https, and the two would match. pageHost must be lower case, as hostOf's result is.
    if (request.method != "GET" || pageHost.empty() || hostOf(request.uri) != pageHost) {
        return false;
    }
    // jQuery marks its requests so; an Accept that names JSON is the data too.
    if (!request.requestedWith.empty() || asksForJson(request)) {
        return true;
    }
    return !hasStaticExtension(request.uri) && !acceptsOnlyOtherKinds(request.accept);
}

std::optional<core::Text> refusalOf(const AnswerSeen& answer, bool askedJson) {
    if (answer.status == 403 || answer.status == 429 || answer.status == 503) {
        return "HTTP " + std::to_string(answer.status);
    }
    if (answer.status >= 200 && answer.status < 300) {
        // A missing length header says nothing about the body, so only an explicit "0" counts as
        // empty.
        if (answer.contentLength && *answer.contentLength == "0") {
            return core::Text{"an empty body"};
        }
        // The home page or a notice where the list's JSON was asked for.
        if (askedJson && lowered(answer.mimeType).starts_with("text/html")) {
            return core::Text{"a web page instead of JSON"};
        }
    }
    return std::nullopt;
}

}  // namespace csrc::browser::webkit
