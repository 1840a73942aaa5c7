// SPDX-License-Identifier: MIT
#pragma once

// The outcome of one check: the newest date read from a list page, or why no
// date could be read. Pure rules over what the browser reported, shared by
// every check the program makes, in the window and in the sweep.

#include <vector>

#include "check/list_entry.hpp"
#include "check/page_evidence.hpp"
#include "core/text.hpp"

namespace csrc::check {

enum class CheckResult { today, otherDay, unreadable };

// Which reader found the newest date: the date query, or the reader of the
// list's table when the query found no date element.
enum class DateReader { none, dateQuery, table };

struct CheckOutcome {
    CheckResult result;
    core::Text newestDate;     // the date read, YYYY-MM-DD; empty when none was read
    core::Text reason;         // unreadable only: the reason as the notice shows it
    core::Text reasonEnglish;  // the same for the log line
    DateReader reader = DateReader::none;
    std::vector<ListEntry> entries{};  // the page's entries on the site, newest first; none when unreadable
};

// The first reason that applies wins, in this order: connection failure,
// refused certificate, HTTP status of 400 or more, no page shown, a page off
// the site, an unanswered date query, a load cut off by the bound before any
// response came, another region's list; then the date query's answer, and
// where it found no date element the list's table.
CheckOutcome classifyCheck(const PageEvidence& evidence, const CheckContext& context);

}  // namespace csrc::check
