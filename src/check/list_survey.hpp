// SPDX-License-Identifier: MIT
#pragma once

// What the list survey script found on a page, read from its JSON answer,
// and the entries of it that a check may rely on.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "check/list_entry.hpp"
#include "core/text.hpp"

namespace csrc::check {

struct ListSurvey {
    // An entry as the page wrote it: the date cell's text, the link's title
    // (or text), its resolved address and the 文号 cell's text.
    struct RawEntry {
        core::Text date;
        core::Text title;
        core::Text url;
        core::Text number;
    };

    bool spanList = false;                // ul#list, the span layout's container
    bool table = false;                   // #codeId_list table, the table layout's
    int spanDates = 0;                    // span.date elements on the page
    std::optional<core::Text> tableDate;  // the first entry row's date cell; none: no entry row
    std::optional<core::Text> channel;    // <meta name="channelid">; none: the page has no such tag
    std::vector<RawEntry> entries;        // newest first

    bool showsAList() const { return spanList || table || spanDates > 0; }
};

// None when the answer is not the survey's JSON (an error's text, a page that
// broke the script, a value of another shape).
std::optional<ListSurvey> parseListSurvey(std::string_view answer);

// The entries whose date is a listed date and whose link is an http or https
// address on the site, at most 20, with titles and numbers on one line.
// siteAddress gives the address to keep for a link of the site (the same
// page may be linked over either scheme), none for any other link.
std::vector<ListEntry> siteEntries(const ListSurvey& survey,
                                   const std::function<std::optional<core::Text>(const core::Text& url)>& siteAddress);

}  // namespace csrc::check
