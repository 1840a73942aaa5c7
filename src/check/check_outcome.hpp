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

// Which reader found the newest date: the list's penalty table, its span
// list, or the date query alone on a page with neither container.
enum class DateReader { none, dateQuery, table, spanList };

struct CheckOutcome {
    CheckResult result;
    core::Text newestDate;     // the date read, YYYY-MM-DD; empty when none was read
    core::Text reason;         // unreadable only: the reason as the notice shows it
    core::Text reasonEnglish;  // the same for the log line
    DateReader reader = DateReader::none;
    std::vector<ListEntry> entries{};  // the list's entries, in its order; none when unreadable
    // Unreadable only: the page asked for its list's data after the settle
    // delay had begun, so a longer delay would have read it.
    bool listCameLate = false;
};

// The reason a notice gives for a page that could not be loaded (a failed
// connection, a refused certificate); none for a page that loaded. The
// browser control shows it in the page's place, so that the page area says
// what the notice says.
std::optional<core::Text> loadFailureReason(const core::PageLoadReport& load);

// The first reason that applies wins, in this order: connection failure,
// refused certificate, HTTP status of 400 or more, no page shown, a page off
// the site, an unanswered date query, a load cut off by the bound before any
// response came, another region's list. Then the newest date of the list
// where the page has a list container (the penalty table, else the span
// list), else the date query's answer; where neither gives a date, why not:
// the list's data refused, a date of another form, a list that never came,
// no list at all, no date.
CheckOutcome classifyCheck(const PageEvidence& evidence, const CheckContext& context);

}  // namespace csrc::check
