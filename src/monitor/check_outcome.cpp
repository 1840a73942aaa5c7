#include "monitor/check_outcome.hpp"

#include <string>
#include <utility>

#include "core/user_texts.hpp"
#include "monitor/connection_failure.hpp"

namespace csrc::monitor {

namespace {

using Failure = browser::PageLoadReport::Failure;

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

// Line breaks and tabs of a page's text would break a notice's line or the
// log's; they read as spaces.
Text onOneLine(std::string_view text) {
    Text line{text};
    for (char& c : line) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    return line;
}

// At most the given number of characters; a longer text keeps one character
// fewer and ends in an ellipsis. A UTF-8 sequence is never cut.
Text quoted(std::string_view text, std::size_t maxCharacters) {
    std::size_t characters = 0;
    std::size_t cutAt = text.size();
    std::size_t keepFor = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isUtf8Continuation(text[i])) {
            continue;
        }
        if (characters == maxCharacters - 1) {
            keepFor = i;
        }
        if (characters == maxCharacters) {
            cutAt = i;
            break;
        }
        ++characters;
    }
    if (cutAt == text.size()) {
        return onOneLine(text);
    }
    return onOneLine(text.substr(0, keepFor)) + "…";
}

CheckOutcome unreadable(Text reason, Text reasonEnglish) {
    return {CheckResult::unreadable, {}, std::move(reason), std::move(reasonEnglish)};
}

}  // namespace

bool hasDateForm(std::string_view text) {
    if (text.size() != 10) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool separator = i == 4 || i == 7;
        if (separator ? text[i] != '-' : !isAsciiDigit(text[i])) {
            return false;
        }
    }
    return true;
}

bool isScriptErrorText(std::string_view text) {
    std::size_t nameEnd = 0;
    while (nameEnd < text.size() && isAsciiLetter(text[nameEnd])) {
        ++nameEnd;
    }
    const std::string_view name = text.substr(0, nameEnd);
    const bool errorName = name.ends_with("Error") || name.ends_with("Exception");
    return errorName && (nameEnd == text.size() || text[nameEnd] == ':');
}

CheckOutcome classifyCheck(const PageEvidence& evidence, const Text& todayText, const Text& siteHost) {
    const browser::PageLoadReport& load = evidence.load;
    if (load.failure == Failure::connection) {
        // Some engines tell that a load failed but not why.
        if (load.failureMessage.empty()) {
            return unreadable(Text{texts::reasonNotOpened}, "the page could not be opened");
        }
        // The notice in the user's words where the engine named the fault; the log keeps the engine's.
        const std::optional<std::string_view> named = connectionFailureReason(load.connectionFault);
        return unreadable(Text{texts::reasonNotOpenedBecause} + (named ? Text{*named} : onOneLine(load.failureMessage)),
                          "the page could not be opened: " + onOneLine(load.failureMessage));
    }
    if (load.failure == Failure::certificate) {
        return unreadable(Text{texts::reasonCertificate}, "the site's certificate was refused");
    }
    if (load.httpStatus >= 400) {
        const Text status = std::to_string(load.httpStatus);
        return unreadable(Text{texts::reasonHttpStatus} + status, "the page answered HTTP " + status);
    }
    if (!evidence.onSite) {
        return unreadable(Text{texts::reasonOffSiteBefore} + siteHost + Text{texts::reasonOffSiteAfter},
                          "the page shown is not on " + siteHost);
    }
    if (!evidence.queryAnswered) {
        return unreadable(Text{texts::reasonNoAnswer}, "the page did not answer the date query");
    }
    const Text unfinishedSeconds = std::to_string(evidence.loadBoundSeconds);
    const auto unfinished = [&] {
        return unreadable(Text{texts::reasonUnfinishedBefore} + unfinishedSeconds + Text{texts::reasonUnfinishedAfter},
                          "the page had not finished loading within " + unfinishedSeconds + " s");
    };
    // Cut off before the page written had even answered, the view still
    // shows the page before it: its date is not this page's.
    if (!evidence.loadFinished && load.httpStatus == 0) {
        return unfinished();
    }
    const Text& answer = evidence.queryText;
    if (answer == todayText && hasDateForm(answer)) {
        return {CheckResult::today, answer, {}, {}};
    }
    if (hasDateForm(answer)) {
        return {CheckResult::otherDay, answer, {}, {}};
    }
    if (!evidence.loadFinished) {
        return unfinished();
    }
    if (answer.empty() || answer == "undefined" || isScriptErrorText(answer)) {
        return unreadable(Text{texts::reasonNoDate}, "no date was found on the page");
    }
    const Text shown = quoted(answer, quotedAnswerCharacters);
    return unreadable(Text{texts::reasonBadForm} + shown, "the date on the page has an unexpected form: " + shown);
}

Text noticeText(const Text& region, const CheckOutcome& outcome) {
    Text text = region + Text{texts::noticeOpening} + outcome.reason + Text{texts::noticeClosing};
    if (outcome.reason == texts::reasonNoDate) {
        text += "\n" + Text{texts::slowListHint};
    }
    return text;
}

Text checkLogLine(const Text& region, const Text& address, const CheckOutcome& outcome) {
    Text line = "check of " + onOneLine(region) + " at " + onOneLine(address) + ": ";
    switch (outcome.result) {
        case CheckResult::today:
            return line + "newest date " + outcome.newestDate + ", today";
        case CheckResult::otherDay:
            return line + "newest date " + outcome.newestDate + ", not today";
        case CheckResult::unreadable:
            break;
    }
    return line + "no date read: " + onOneLine(outcome.reasonEnglish);
}

}  // namespace csrc::monitor
