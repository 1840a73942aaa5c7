// SPDX-License-Identifier: MIT
#pragma once

// The script a backfill runs in a region's loaded list page to ask the
// page's own list service for one page of its list, as the page's script
// asks for the first: the same service of the same origin, through the
// page's own jQuery where it has one (so the request carries what the
// page's requests carry), else a plain XMLHttpRequest with jQuery's headers.
// The request is synchronous, so the script's value is its outcome, handed
// back as it came: JSON of the channel asked for ("channel", null when the
// page names none), the page's base address ("base"), the HTTP status
// ("status", 0 when no answer came), the answer's content type ("type"), its
// text ("body"), and the request's error where it threw ("error"). Nothing
// of the answer is read here; readServiceAnswer does that.
//
// The channel is the page's <meta name="channelid">, else the one of the list
// requests the page's own script made (its resource timing entries).

#include <cstdint>

#include "core/text.hpp"

namespace csrc::backfill {

// The service's path before the channel, and the query after it, of a page
// of 20 entries; the page number (from 1) ends the query.
inline constexpr std::string_view listServicePath = "/searchList/";
inline constexpr std::string_view listServiceQuery = "?_isAgg=true&_isJson=true&_pageSize=20&_template=index&page=";

// The script for page `page` (1 or more). ASCII only, as every page script.
core::Text listRequestScript(std::int64_t page);

}  // namespace csrc::backfill
