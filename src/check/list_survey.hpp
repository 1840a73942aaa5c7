// SPDX-License-Identifier: MIT
#pragma once

// What the list survey script found on a page, read from its JSON answer,
// and the entries of it that a check keeps.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "check/list_entry.hpp"
#include "core/text.hpp"

namespace csrc::check {

struct ListSurvey {
    // An entry as the page wrote it: the date's text, the link's title (or
    // text), its href as written and as the page resolves it, the 文号.
    struct RawEntry {
        core::Text date;
        core::Text title;
        core::Text href;
        core::Text url;
        core::Text number;
    };
    // Which container is the list: the penalty table where the page has one,
    // else the span list; none on a page with neither.
    enum class Layout { none, table, spanList };

    bool spanList = false;  // ul#list, the span layout's container
    bool table = false;     // #codeId_list table, the table layout's
    int spanDates = 0;      // span.date elements on the whole page
    Layout layout = Layout::none;
    std::optional<core::Text> firstDate;  // the list's first entry's date text; none: no entry
    std::optional<core::Text> channel;    // <meta name="channelid">; none: the page has no such tag
    std::vector<RawEntry> entries;        // in the list's order

    bool showsAList() const { return spanList || table || spanDates > 0; }
};

// None when the answer is not the survey's JSON (an error's text, a page that
// broke the script, a value of another shape).
std::optional<ListSurvey> parseListSurvey(std::string_view answer);

// The entries, at most 20, with titles and numbers on one line and dates read
// in the forms lists write them (entryDate). siteAddress gives the address
// to keep for a link of the site (the same page may be linked over either
// scheme), none for any other link: a link to another host is kept as the
// page resolved it.
std::vector<ListEntry> listEntries(const ListSurvey& survey,
                                   const std::function<std::optional<core::Text>(const core::Text& url)>& siteAddress);

}  // namespace csrc::check
