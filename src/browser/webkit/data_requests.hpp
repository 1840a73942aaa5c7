// SPDX-License-Identifier: MIT
#pragma once

// Which of a page's requests are its scripts' requests for data (as the list
// page asks the site's list service for its entries), and which answers to
// them are a site holding back requests rather than the data. Read from what
// the engine hands over with each resource: its address, method and request
// headers, and its response.

#include <optional>
#include <string_view>

#include "core/text.hpp"

namespace csrc::browser::webkit {

struct RequestSeen {
    std::string_view uri;
    std::string_view method;
    std::string_view accept;         // the Accept header; empty when none
    std::string_view requestedWith;  // X-Requested-With; empty when none
};

// A GET to the page's own host that is neither a script, a style sheet, a
// font, an image nor a media file: XHR and fetch, whatever the script that
// sent it. The page's own address (the main resource) is not one.
bool isDataRequest(const RequestSeen& request, std::string_view pageHost);

// Whether the request asked for JSON: by its Accept header, or as the site's
// list service is asked (_isJson=true in the query).
bool asksForJson(const RequestSeen& request);

struct AnswerSeen {
    unsigned status = 0;
    std::string_view mimeType;
    std::optional<std::string_view> contentLength;  // the header, when the answer had one
};

// Nothing for an answer that may be the data; else what it was, in English
// ("HTTP 403", "a web page instead of JSON", "an empty body").
std::optional<core::Text> refusalOf(const AnswerSeen& answer, bool askedJson);

// The host of an absolute http or https address, lower case; empty for any other.
core::Text hostOf(std::string_view uri);

}  // namespace csrc::browser::webkit
