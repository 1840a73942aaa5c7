// SPDX-License-Identifier: MIT
#include "backfill/list_request.hpp"

#include <string>

namespace csrc::backfill {

namespace {

// {path}, {query} and {page} are filled in.
constexpr std::string_view requestTemplate = R"js((function () {
    var channel = "";
    var meta = document.querySelector("meta[name=channelid]");
    if (meta !== null) {
        channel = String(meta.getAttribute("content") || "");
    }
    if (channel === "" && window.performance && performance.getEntriesByType) {
        var asked = performance.getEntriesByType("resource");
        for (var i = 0; i < asked.length && channel === ""; ++i) {
            var path = new URL(asked[i].name, document.baseURI);
            if (path.origin === location.origin && path.pathname.indexOf("{path}") === 0) {
                channel = decodeURIComponent(path.pathname.substring({path-length}).split("/")[0]);
            }
        }
    }
    var outcome = {channel: channel === "" ? null : channel, base: String(document.baseURI), status: 0, type: "",
                   body: ""};
    if (channel === "") {
        return JSON.stringify(outcome);
    }
    var url = "{path}" + encodeURIComponent(channel) + "{query}{page}";
    function took(request) {
        outcome.status = Number(request.status) || 0;
        outcome.type = String(request.getResponseHeader("Content-Type") || "");
        outcome.body = String(request.responseText || "");
    }
    try {
        if (window.jQuery && jQuery.ajax) {
            jQuery.ajax({url: url, dataType: "json", async: false, complete: took});
        } else {
            var request = new XMLHttpRequest();
            request.open("GET", url, false);
            request.setRequestHeader("Accept", "application/json, text/javascript, */*; q=0.01");
            request.setRequestHeader("X-Requested-With", "XMLHttpRequest");
            request.send();
            took(request);
        }
    } catch (error) {
        outcome.error = String(error);
    }
    return JSON.stringify(outcome);
})())js";

// Fills in every occurrence, changing the text in place. The search goes on behind the value just
// written, so a value that held its own placeholder would not be filled in again and the loop
// still ends.
void replaceAll(core::Text& text, std::string_view placeholder, std::string_view value) {
    for (std::size_t at = text.find(placeholder); at != core::Text::npos; at = text.find(placeholder, at)) {
        text.replace(at, placeholder.size(), value);
        at += value.size();
    }
}

}  // namespace

// Builds the script from the template by plain text replacement. The path and the query land
// inside quoted JavaScript strings without escaping, so neither may hold a double quote, a
// backslash or a line break.
core::Text listRequestScript(std::int64_t page) {
    core::Text script{requestTemplate};
    // The script cuts the channel out of a request's path from this offset: "/searchList/" is 12
    // characters long, so the channel starts at index 12. The closing brace is part of each
    // placeholder, so "{path}" does not match inside "{path-length}".
    replaceAll(script, "{path-length}", std::to_string(listServicePath.size()));
    replaceAll(script, "{path}", listServicePath);
    replaceAll(script, "{query}", listServiceQuery);
    // The number follows the query directly: page 3 ends the address in "&page=3".
    replaceAll(script, "{page}", std::to_string(page));
    return script;
}

}  // namespace csrc::backfill
