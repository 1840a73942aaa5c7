// SPDX-License-Identifier: MIT
#include "check/check_outcome.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "check/answer_text.hpp"
#include "check/connection_failure.hpp"
#include "check/date_forms.hpp"
#include "check/list_survey.hpp"
#include "check/site_address.hpp"
#include "core/user_texts.hpp"

namespace csrc::check {

namespace {

using Failure = core::PageLoadReport::Failure;

CheckOutcome unreadable(core::Text reason, core::Text reasonEnglish) {
    return {CheckResult::unreadable, {}, std::move(reason), std::move(reasonEnglish)};
}

}  // namespace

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
    if (load.httpStatus >= 400) {
        const core::Text status = std::to_string(load.httpStatus);
        return unreadable(core::Text{core::texts::reasonHttpStatus} + status, "the page answered HTTP " + status);
    }
    // No page at all: the engine's page process has ended, so nothing could
    // answer; that is not a page off the site.
    if (evidence.shownAddress.empty()) {
        return unreadable(core::Text{core::texts::reasonNoAnswer}, "the view shows no page");
    }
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

    const std::optional<ListSurvey> survey =
        evidence.surveyAnswer.answered ? parseListSurvey(evidence.surveyAnswer.text) : std::nullopt;
    // Another region's list dated today must not alert for this one.
    if (const core::Text expected = channelOf(context.requestedAddress);
        survey && survey->channel && !expected.empty() && *survey->channel != expected) {
        return unreadable(core::Text{core::texts::reasonOtherRegion},
                          "the page shown is the list of another channel (" + onOneLine(*survey->channel) + ")");
    }
    const auto siteAddress = [&](const core::Text& url) -> std::optional<core::Text> {
        return site ? siteEntryAddress(url, *site, context.originOf) : std::nullopt;
    };
    const std::vector<ListEntry> entries = survey ? listEntries(*survey, siteAddress) : std::vector<ListEntry>{};
    const auto dated = [&](const core::Text& date, DateReader reader) {
        const CheckResult result = date == context.todayText ? CheckResult::today : CheckResult::otherDay;
        return CheckOutcome{result, date, {}, {}, reader, entries};
    };
    const auto badForm = [](std::string_view text) {
        const core::Text shown = quoted(text);
        return unreadable(core::Text{core::texts::reasonBadForm} + shown,
                          "the date on the page has an unexpected form: " + shown);
    };

    // Where the page has a list container, the list is read and nothing else:
    // the penalty table, else the span list. Its newest entry counts, so that
    // an older entry pinned on top does not hide today's.
    const bool listRead = survey && survey->layout != ListSurvey::Layout::none;
    if (listRead) {
        const auto newest = std::max_element(entries.begin(), entries.end(),
                                             [](const ListEntry& a, const ListEntry& b) { return a.date < b.date; });
        if (newest != entries.end() && !newest->date.empty()) {
            return dated(newest->date,
                         survey->layout == ListSurvey::Layout::table ? DateReader::table : DateReader::spanList);
        }
    }
    // A page with neither container: the date query alone, as it is written,
    // its answer compared as it comes.
    const core::Text& answer = evidence.dateAnswer.text;
    const bool queryFoundNothing = answer.empty() || answer == "undefined" || isScriptErrorText(answer);
    if (!listRead) {
        if (hasDateForm(answer)) {
            return dated(answer, DateReader::dateQuery);
        }
        if (!queryFoundNothing && evidence.loadFinished) {
            return badForm(answer);
        }
    }

    if (!evidence.loadFinished) {
        return unfinished();
    }
    if (!evidence.surveyAnswer.answered) {
        return unreadable(core::Text{core::texts::reasonNoAnswer}, "the page did not answer the list survey");
    }
    if (!survey) {
        return unreadable(core::Text{core::texts::reasonListUnreadable},
                          "the list survey's answer could not be read: " + quoted(evidence.surveyAnswer.text));
    }
    // The list's data was asked for and answered as a site that holds back
    // requests answers: not a page without a date.
    if (load.data.refused > 0) {
        return unreadable(core::Text{core::texts::reasonListRefused},
                          onOneLine(load.data.firstRefusal) + "; the site may be holding back requests");
    }
    if (survey->firstDate) {
        return badForm(*survey->firstDate);
    }
    if (evidence.listWait.bounded) {
        return unreadable(core::Text{core::texts::reasonListNeverCameBefore} + unfinishedSeconds +
                              core::Text{core::texts::reasonListNeverCameAfter},
                          "the list had not come within " + unfinishedSeconds + " s");
    }
    // Neither layout's container: a throttled answer (an empty or short page,
    // the home page) or a layout this program does not know.
    if (!survey->showsAList()) {
        return unreadable(core::Text{core::texts::reasonNoList}, "no list was found on the page");
    }
    CheckOutcome noDate = unreadable(core::Text{core::texts::reasonNoDate}, "no date was found on the page");
    // The page asked for data after the settle delay had begun: a longer
    // delay would have waited for it. Where the engine cannot tell, it may
    // have.
    noDate.listCameLate = !load.data.observed || load.data.started > evidence.listWait.dataStartedAtEnd;
    if (noDate.listCameLate) {
        noDate.reasonEnglish += "; the page asked for its data after the settle delay had begun";
    }
    return noDate;
}

}  // namespace csrc::check
