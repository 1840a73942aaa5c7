// SPDX-License-Identifier: MIT
#pragma once

// The seen entries as an Atom feed (RFC 4287), for feed readers and
// web servers: the entries first seen most recently, across all regions.

#include <cstddef>

#include "core/text.hpp"
#include "sweep/seen_entries.hpp"

namespace csrc::sweep {

inline constexpr std::size_t feedEntryLimit = 200;

struct FeedSource {
    core::Text siteHost;       // the feed's id and its link to the site
    core::Text generatorText;  // "csrc-monitor 0.1.0"
    core::Text now;            // the feed's time when it holds no entry, RFC 3339
};

// Each entry: id and link its address, title "region：title", published the
// list's date (at midnight, China time), updated when it was first seen. A
// link listed by several regions is one entry, titled "上海、北京：title"
// and first seen when any of them first saw it. Newest first seen first, by
// the moment whatever zone it was written in; the same moment by the list's
// date, then the directory's order of regions.
core::Text atomFeed(const SeenEntries& seen, const FeedSource& source, std::size_t limit = feedEntryLimit);

}  // namespace csrc::sweep
