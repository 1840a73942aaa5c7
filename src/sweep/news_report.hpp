// SPDX-License-Identifier: MIT
#pragma once

// What a run with --new reports: the entries no run had seen before, as a
// list after the table, as the exit status and as one desktop notification.
// The checks carry their new entries (RegionCheck::newEntries).

#include <cstddef>
#include <optional>
#include <span>

#include "core/text.hpp"
#include "sweep/region_check.hpp"

namespace csrc::sweep {

// A notification names this many entries, then how many there are in all.
inline constexpr std::size_t notifiedEntryLimit = 5;

// What a run could tell of what is new, beside its checks.
struct NewsKnown {
    bool recordUnread = false;     // the record of seen entries could not be used: nothing is known
    bool recordUnwritten = false;  // it could not be written: this run's news comes again
};

std::size_t newEntryCount(std::span<const RegionCheck> checks);

// notEverythingDone when any region or the record could not be read, else
// somethingToReport when anything is new, else nothingToReport.
int newsExitStatus(std::span<const RegionCheck> checks, const NewsKnown& known = {});

// "新条目：" and one line a new entry (region, date, title, link); then what
// could not be told (the record, the regions not read); "没有新条目" only
// when everything could be told and nothing is new. Every line ends in a
// newline.
core::Text newsList(std::span<const RegionCheck> checks, const NewsKnown& known = {});

// A notification's body in the three forms a server may take: plain text,
// markup (the server announces body-markup), and markup whose titles link to
// their entries (it announces body-hyperlinks).
struct NoticeBody {
    core::Text plain;
    core::Text markup;
    core::Text linked;
};

struct NewsNotification {
    core::Text summary;
    NoticeBody body;
};

// Nothing when nothing is new and every region was read. When nothing is new
// but some region could not be read, the same notice as a run without --new;
// when the record could not be read, a notice that says so.
std::optional<NewsNotification> newsNotification(std::span<const RegionCheck> checks, const NewsKnown& known = {});

// A plain body as a server that reads markup must be given it.
NoticeBody plainNoticeBody(const core::Text& plain);

}  // namespace csrc::sweep
