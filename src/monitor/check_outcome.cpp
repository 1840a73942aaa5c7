// SPDX-License-Identifier: MIT
#include "monitor/check_outcome.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "core/user_texts.hpp"
#include "monitor/connection_failure.hpp"
#include "monitor/list_survey.hpp"
#include "monitor/site_origin.hpp"

namespace csrc::monitor {

namespace {

using Failure = core::PageLoadReport::Failure;

// Compared by range instead of std::isdigit, so the locale plays no part and a negative char, as a
// byte of a UTF-8 sequence may be, is simply no digit.
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Continuation bytes have the top bits 10. "é" is the bytes C3 A9: C3 masked gives C0, so it
// starts a character, and A9 masked gives 80, so it continues one.
bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

// Line breaks and tabs of a page's text would break a notice's line or the
// log's; they read as spaces.
core::Text onOneLine(std::string_view text) {
    core::Text line{text};
    // One byte replaces one byte, so "\r\n" becomes two spaces. Bytes of multi-byte UTF-8
    // sequences are all 80 or above and never match.
    for (char& c : line) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    return line;
}

// At most the given number of characters; a longer text keeps one character
// fewer and ends in an ellipsis. A UTF-8 sequence is never cut.
core::Text quoted(std::string_view text, std::size_t maxCharacters) {
    // Counts the bytes that start a character, while cutAt and keepFor are byte positions. Both
    // begin at the end of the text, which stands for "not cut". maxCharacters must be at least 1,
    // since the unsigned subtraction below would wrap at 0.
    std::size_t characters = 0;
    std::size_t cutAt = text.size();
    std::size_t keepFor = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isUtf8Continuation(text[i])) {
            continue;
        }
        // With a limit of 40, keepFor becomes the start of the 40th character and cutAt the start
        // of the 41st. A text of 40 characters is therefore kept whole, and one of 41 keeps 39 and
        // gains the ellipsis.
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

// The date stays empty, and the reader and the entries keep their defaults, so an unreadable
// outcome carries nothing a caller could take for a result.
CheckOutcome unreadable(core::Text reason, core::Text reasonEnglish) {
    return {CheckResult::unreadable, {}, std::move(reason), std::move(reasonEnglish)};
}

core::Text readerNote(DateReader reader) {
    switch (reader) {
        case DateReader::dateQuery:
            return " (from span.date)";
        case DateReader::table:
            return " (from the list's table)";
        case DateReader::none:
            break;
    }
    return {};
}

}  // namespace

// Checks the shape only, not the calendar: "2024-05-17" passes and so does "2024-99-99", while
// "2024-5-17" or a trailing space fails on the length.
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
    // The name is the leading run of ASCII letters. "TypeError: x is null" gives "TypeError"
    // followed by ':' and counts; "Error 5" has a space after the name and does not. An empty text
    // has an empty name and does not count either.
    std::size_t nameEnd = 0;
    while (nameEnd < text.size() && isAsciiLetter(text[nameEnd])) {
        ++nameEnd;
    }
    const std::string_view name = text.substr(0, nameEnd);
    const bool errorName = name.ends_with("Error") || name.ends_with("Exception");
    // The end of the text is tested first, so the index after it is within range.
    return errorName && (nameEnd == text.size() || text[nameEnd] == ':');
}

core::Text channelOf(std::string_view address) {
    // The fragment goes first, so that a '?' or '&' behind '#' is not read as part of the query.
    // With no '#', find gives npos and substr keeps the whole address.
    address = address.substr(0, address.find('#'));
    const std::size_t query = address.find('?');
    if (query == std::string_view::npos) {
        return {};
    }
    std::string_view rest = address.substr(query + 1);
    constexpr std::string_view name = "channelid=";
    // Walks the parameters from left to right and takes the first match, its value undecoded:
    // "/list?page=2&channelid=7#top" gives "7". The name must open the parameter, so
    // "xchannelid=7" is passed over.
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('&'), rest.size());
        if (const std::string_view parameter = rest.substr(0, end); parameter.starts_with(name)) {
            return core::Text{parameter.substr(name.size())};
        }
        // Steps over the '&' too. The last parameter has none, so the bound keeps the step within
        // the text: for "a=1", end is 3 and 3 bytes are removed, not 4, which ends the loop.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return {};
}

// classifyCheck dereferences the result for a connection or certificate failure without testing
// it, so both cases must go on returning a value.
std::optional<core::Text> loadFailureReason(const core::PageLoadReport& load) {
    switch (load.failure) {
        case Failure::connection: {
            // Some engines tell that a load failed but not why.
            if (load.failureMessage.empty()) {
                return core::Text{core::texts::reasonNotOpened};
            }
            // In the user's words where the engine named the fault; the log keeps the engine's.
            const std::optional<std::string_view> named = connectionFailureReason(load.connectionFault);
            return core::Text{core::texts::reasonNotOpenedBecause} +
                   (named ? core::Text{*named} : onOneLine(load.failureMessage));
        }
        case Failure::certificate:
            return core::Text{core::texts::reasonCertificate};
        case Failure::none:
            break;
    }
    return std::nullopt;
}

// Each rule returns at once, so a later one may rely on what the earlier ones ruled out. Moving a
// rule changes which reason the user sees, and could let a date be read from a page that is not
// the one asked for.
CheckOutcome classifyCheck(const PageEvidence& evidence, const CheckContext& context) {
    const core::PageLoadReport& load = evidence.load;
    if (load.failure == Failure::connection) {
        return unreadable(*loadFailureReason(load), load.failureMessage.empty() ? "the page could not be opened"
                                                                                : "the page could not be opened: " +
                                                                                      onOneLine(load.failureMessage));
    }
    if (load.failure == Failure::certificate) {
        return unreadable(*loadFailureReason(load), "the site's certificate was refused");
    }
    // A status of 0, where no response was reported, passes here and is dealt with below together
    // with loadFinished.
    if (load.httpStatus >= 400) {
        const core::Text status = std::to_string(load.httpStatus);
        return unreadable(core::Text{core::texts::reasonHttpStatus} + status, "the page answered HTTP " + status);
    }
    // No page at all: the engine's page process has ended, so nothing could
    // answer; that is not a page off the site.
    if (evidence.shownAddress.empty()) {
        return unreadable(core::Text{core::texts::reasonNoAnswer}, "the view shows no page");
    }
    // Read once for all the comparisons below. If the site's own address yields no origin, no page
    // counts as on the site and the check ends as off the site.
    const std::optional<core::Origin> site = context.originOf(context.siteHost);
    const auto onSite = [&](const core::Text& address) {
        const std::optional<core::Origin> origin = context.originOf(address);
        return origin && site && isSiteOrigin(*origin, *site);
    };
    if (!onSite(evidence.shownAddress)) {
        return unreadable(core::Text{core::texts::reasonOffSiteBefore} + context.siteHost +
                              core::Text{core::texts::reasonOffSiteAfter},
                          "the page shown is not on " + context.siteHost);
    }
    if (!evidence.dateAnswer.answered) {
        return unreadable(core::Text{core::texts::reasonNoAnswer}, "the page did not answer the date query");
    }
    const core::Text unfinishedSeconds = std::to_string(context.loadBoundSeconds);
    const auto unfinished = [&] {
        return unreadable(core::Text{core::texts::reasonUnfinishedBefore} + unfinishedSeconds +
                              core::Text{core::texts::reasonUnfinishedAfter},
                          "the page had not finished loading within " + unfinishedSeconds + " s");
    };
    // Cut off before the page written had even answered, the view still
    // shows the page before it: its date is not this page's.
    if (!evidence.loadFinished && load.httpStatus == 0) {
        return unfinished();
    }

    // Empty both when the survey was not answered and when its answer could not be parsed; the two
    // are told apart only at the end, once no date has been found.
    const std::optional<ListSurvey> survey =
        evidence.surveyAnswer.answered ? parseListSurvey(evidence.surveyAnswer.text) : std::nullopt;
    // Another region's list dated today must not alert for this one.
    if (const core::Text expected = channelOf(context.requestedAddress);
        survey && survey->channel && !expected.empty() && *survey->channel != expected) {
        return unreadable(core::Text{core::texts::reasonOtherRegion},
                          "the page shown is the list of another channel (" + onOneLine(*survey->channel) + ")");
    }
    // Gives the address to keep for a list entry, or nothing to have it left out. The host must
    // match first; then the site's own origin is kept unchanged.
    const auto entryAddress = [&](const core::Text& url) -> std::optional<core::Text> {
        const std::optional<core::Origin> origin = context.originOf(url);
        if (!origin || !site || origin->host != site->host) {
            return std::nullopt;
        }
        if (isSiteOrigin(*origin, *site)) {
            return url;
        }
        // A plain link to the HTTPS site's own page: kept as the site serves it,
        // so that one entry has one address.
        if (site->scheme == "https" && site->port == 443 && origin->scheme == "http" && origin->port == 80) {
            return "https" + url.substr(4);
        }
        return std::nullopt;
    };
    // Today is decided by comparing texts, so todayText must be written in the same form as the
    // date read; any other date, a later one included, is otherDay. Without a readable survey the
    // date still counts, with no entries.
    const auto dated = [&](const core::Text& date, DateReader reader) {
        const CheckResult result = date == context.todayText ? CheckResult::today : CheckResult::otherDay;
        return CheckOutcome{result, date,   {},
                            {},     reader, survey ? siteEntries(*survey, entryAddress) : std::vector<ListEntry>{}};
    };

    const core::Text& answer = evidence.dateAnswer.text;
    if (hasDateForm(answer)) {
        return dated(answer, DateReader::dateQuery);
    }
    // The date query found no element: the list may be the site's table.
    const bool queryFoundNothing = answer.empty() || answer == "undefined" || isScriptErrorText(answer);
    const std::optional<core::Text> tableDate =
        queryFoundNothing && survey && survey->tableDate ? listedDate(*survey->tableDate) : std::nullopt;
    if (tableDate) {
        return dated(*tableDate, DateReader::table);
    }
    // Asked only after both readers came up empty: from here on, whatever is missing may just not
    // have loaded yet, so the bound is the reason to give.
    if (!evidence.loadFinished) {
        return unfinished();
    }
    const auto badForm = [](std::string_view text) {
        const core::Text shown = quoted(text, quotedAnswerCharacters);
        return unreadable(core::Text{core::texts::reasonBadForm} + shown,
                          "the date on the page has an unexpected form: " + shown);
    };
    if (!queryFoundNothing) {
        return badForm(answer);
    }
    if (!evidence.surveyAnswer.answered) {
        return unreadable(core::Text{core::texts::reasonNoAnswer}, "the page did not answer the list survey");
    }
    if (!survey) {
        return unreadable(core::Text{core::texts::reasonListUnreadable},
                          "the list survey's answer could not be read: " +
                              quoted(evidence.surveyAnswer.text, quotedAnswerCharacters));
    }
    // The table held a date text that listedDate could not turn into a date, so the raw text is
    // quoted.
    if (survey->tableDate) {
        return badForm(*survey->tableDate);
    }
    // Neither layout's container: a throttled answer (an empty or short page,
    // the home page) or a layout this program does not know.
    if (!survey->showsAList()) {
        return unreadable(core::Text{core::texts::reasonNoList}, "no list was found on the page");
    }
    return unreadable(core::Text{core::texts::reasonNoDate}, "no date was found on the page");
}

core::Text noticeText(const core::Text& region, const CheckOutcome& outcome) {
    core::Text text =
        region + core::Text{core::texts::noticeOpening} + outcome.reason + core::Text{core::texts::noticeClosing};
    // The reason is recognised by its text, so the hint appears only while classifyCheck uses this
    // very constant for a list without a date.
    if (outcome.reason == core::texts::reasonNoDate) {
        text += "\n" + core::Text{core::texts::slowListHint};
    }
    return text;
}

core::Text checkLogLine(const core::Text& region, const core::Text& address, const CheckOutcome& outcome) {
    core::Text line = "check of " + onOneLine(region) + " at " + onOneLine(address) + ": ";
    switch (outcome.result) {
        case CheckResult::today:
            return line + "newest date " + outcome.newestDate + readerNote(outcome.reader) + ", today";
        case CheckResult::otherDay:
            return line + "newest date " + outcome.newestDate + readerNote(outcome.reader) + ", not today";
        case CheckResult::unreadable:
            break;
    }
    // The log takes the English reason, where the notice takes the user's; line breaks are removed
    // here so that one check stays one line.
    return line + "no date read: " + onOneLine(outcome.reasonEnglish);
}

core::Text dialogsNote(const core::PageLoadReport& load) {
    if (load.dialogsOpened == 0) {
        return {};
    }
    // Appended piece by piece: GCC 12 warns wrongly about overlapping copies
    // in a chain of "+" on a literal once it is inlined.
    core::Text note = "; the page's dialogs, answered with no one asked:";
    // Each entry ends in a comma, whatever its kind, so that the last one can be trimmed after the
    // loop.
    for (const core::PageDialog& dialog : load.dialogs) {
        const core::Text message = quoted(dialog.message, quotedAnswerCharacters);
        switch (dialog.kind) {
            case core::PageDialog::Kind::alert:
                note.append(" alert \"").append(message).append("\" dismissed,");
                break;
            case core::PageDialog::Kind::confirm:
                note.append(" confirm \"").append(message).append("\" answered no,");
                break;
            case core::PageDialog::Kind::prompt:
                note.append(" prompt \"").append(message).append("\" answered with nothing,");
                break;
            case core::PageDialog::Kind::beforeUnload:
                note.append(" leaving the page confirmed,");
                break;
        }
    }
    // Removes the last entry's comma, or the colon of the opening words when dialogs were counted
    // but none was kept.
    note.pop_back();
    // dialogsOpened may exceed the dialogs kept: 5 opened and 3 kept adds " and 2 more". Comparing
    // first keeps the unsigned difference from wrapping.
    if (load.dialogsOpened > load.dialogs.size()) {
        note.append(" and ").append(std::to_string(load.dialogsOpened - load.dialogs.size())).append(" more");
    }
    return note;
}

}  // namespace csrc::monitor
