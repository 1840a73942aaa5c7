#pragma once

// The outcome of one check: the newest date read from a list page, or why no
// date could be read. Pure rules over what the browser reported, shared by
// every check the program makes.

#include <string_view>
#include <vector>

#include "core/browser_component.hpp"
#include "core/text.hpp"
#include "monitor/list_entry.hpp"

namespace csrc::monitor {

struct PageEvidence {
    browser::PageLoadReport load{};
    bool loadFinished = true;   // false when the loading bound ended the poll
    int loadBoundSeconds = 30;  // that bound, as the reason names it
    bool onSite = true;         // the page shown is on the site
    bool queryAnswered = true;  // false when the date query got no answer within its bound
    Text queryText{};           // the date query's answer as text (value, or the error's text)
};

enum class CheckResult { today, otherDay, unreadable };

// Which reader found the newest date: the date query, or the reader of the
// list's table when the query found no date element.
enum class DateReader { none, dateQuery, table };

struct CheckOutcome {
    CheckResult result;
    Text newestDate;     // the text read when it has the YYYY-MM-DD form, else empty
    Text reason;         // unreadable only: the reason as the notice shows it
    Text reasonEnglish;  // the same for the log line
    DateReader reader = DateReader::none;
    std::vector<ListEntry> entries{};  // the newest entries read, newest first
};

// The longest part of an unexpected answer that a reason quotes, in characters.
inline constexpr std::size_t quotedAnswerCharacters = 40;

// Exactly four ASCII digits, '-', two digits, '-', two digits.
bool hasDateForm(std::string_view text);

// Whether an answer is the text of a script error, as error.toString() gives
// it: a name ending in "Error" or "Exception", alone or before ':'.
bool isScriptErrorText(std::string_view text);

// The first reason that applies wins, in this order: connection failure,
// refused certificate, HTTP status of 400 or more, a page off the site, an
// unanswered query, a load cut off by the bound before any response came;
// then the answer itself decides.
CheckOutcome classifyCheck(const PageEvidence& evidence, const Text& todayText, const Text& siteHost);

// The notice for an unreadable outcome, headed by the region.
Text noticeText(const Text& region, const CheckOutcome& outcome);

// One English line (no line break) naming the region, the address and the
// outcome.
Text checkLogLine(const Text& region, const Text& address, const CheckOutcome& outcome);

}  // namespace csrc::monitor
