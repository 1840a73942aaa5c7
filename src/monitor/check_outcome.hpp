// SPDX-License-Identifier: MIT
#pragma once

// The outcome of one check: the newest date read from a list page, or why no
// date could be read. Pure rules over what the browser reported, shared by
// every check the program makes, in the window and in the sweep.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/browser_component.hpp"
#include "core/text.hpp"
#include "monitor/list_entry.hpp"

namespace csrc::monitor {

// What a check gathered of the page once its reading scripts had answered.
struct PageEvidence {
    core::PageLoadReport load{};
    bool loadFinished = true;           // false when the loading bound ended the poll
    core::Text shownAddress{};          // the page shown, after redirects; empty: the view shows none
    core::ScriptResult dateAnswer{};    // the date query's answer
    core::ScriptResult surveyAnswer{};  // the list survey's answer
};

// What the evidence is held against.
struct CheckContext {
    core::Text todayText;
    core::Text siteHost;
    int loadBoundSeconds = 30;  // as the reason names it
    // The address written for the page: where it names a channelid, the page's
    // own channelid must be the same.
    core::Text requestedAddress;
    // The browser component's reading of an address's origin.
    std::function<std::optional<core::Origin>(const core::Text& address)> originOf;
};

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

// The longest part of an unexpected answer that a reason quotes, in characters.
inline constexpr std::size_t quotedAnswerCharacters = 40;

// Exactly four ASCII digits, '-', two digits, '-', two digits.
bool hasDateForm(std::string_view text);

// Whether an answer is the text of a script error, as error.toString() gives
// it: a name ending in "Error" or "Exception", alone or before ':'.
bool isScriptErrorText(std::string_view text);

// The channelid of an address's query; empty when it has none.
core::Text channelOf(std::string_view address);

// The reason a notice gives for a page that could not be loaded (a failed
// connection, a refused certificate); none for a page that loaded. The
// browser control shows it in the page's place, so that the page area says
// what the notice says.
std::optional<core::Text> loadFailureReason(const core::PageLoadReport& load);

// The first reason that applies wins, in this order: connection failure,
// refused certificate, HTTP status of 400 or more, no page shown, a page off
// the site, an unanswered date query, a load cut off by the bound before any
// response came, another region's list; then the date query's answer, and
// where it found no date element the list's table.
CheckOutcome classifyCheck(const PageEvidence& evidence, const CheckContext& context);

// The notice for an unreadable outcome, headed by the region.
core::Text noticeText(const core::Text& region, const CheckOutcome& outcome);

// One English line (no line break) naming the region, the address and the
// outcome, and which reader found the date.
core::Text checkLogLine(const core::Text& region, const core::Text& address, const CheckOutcome& outcome);

// What a check's log line adds about the dialogs the page opened and how
// each was answered ("; the page's dialogs, answered with no one asked:
// alert "…" dismissed"); empty when it opened none.
core::Text dialogsNote(const core::PageLoadReport& load);

}  // namespace csrc::monitor
