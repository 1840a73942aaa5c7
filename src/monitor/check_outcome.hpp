#pragma once

// The outcome of one check: the newest date read from a list page, or why no
// date could be read. Pure rules over what the browser reported, shared by
// every check the program makes.

#include <string_view>

#include "core/browser_component.hpp"
#include "core/text.hpp"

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

struct CheckOutcome {
    CheckResult result;
    Text newestDate;     // the text read when it has the YYYY-MM-DD form, else empty
    Text reason;         // unreadable only: the reason as the notice shows it
    Text reasonEnglish;  // the same for the log line
};

inline constexpr std::string_view noticeTitle = "提示：";
// The longest part of an unexpected answer that a reason quotes, in characters.
inline constexpr std::size_t quotedAnswerCharacters = 40;

// Exactly four ASCII digits, '-', two digits, '-', two digits.
bool hasDateForm(std::string_view text);

// Whether an answer is the text of a script error, as error.toString() gives
// it: a name ending in "Error" or "Exception", alone or before ':'.
bool isScriptErrorText(std::string_view text);

// The first reason that applies wins, in this order: connection failure,
// refused certificate, HTTP status of 400 or more, a page off the site, an
// unanswered query; then the answer itself decides.
CheckOutcome classifyCheck(const PageEvidence& evidence, const Text& todayText, const Text& siteHost);

// The notice for an unreadable outcome, headed by the region.
Text noticeText(const Text& region, const CheckOutcome& outcome);

// One English line (no line break) naming the region, the address and the
// outcome.
Text checkLogLine(const Text& region, const Text& address, const CheckOutcome& outcome);

}  // namespace csrc::monitor
