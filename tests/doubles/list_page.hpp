// SPDX-License-Identifier: MIT
#pragma once

// A list page as the two reading scripts see it: the text of the first
// span.date for the date query, and what the list survey reports, written as
// the survey script writes it. Shared by the window's and the sweep's tests.

#include <optional>
#include <vector>

#include "core/text.hpp"

namespace csrc::testing {

struct SurveyEntry {
    core::Text date;
    core::Text title;
    core::Text url;  // as the page resolves the link
    core::Text number;
    std::optional<core::Text> href = std::nullopt;  // as written; none: the url itself
};

struct ListSurveyAnswer {
    bool spanList = false;
    bool table = false;
    int spanDates = 0;
    core::Text layout = "none";  // "table", "spanList" or "none": which container is the list
    std::optional<core::Text> firstDate;
    std::optional<core::Text> channel;
    std::vector<SurveyEntry> entries;

    core::Text json() const;
};

struct ListPage {
    std::optional<core::Text> firstSpanDate;  // none: the page has no span.date; what the date query reads
    ListSurveyAnswer survey;
    std::optional<core::Text> rawSurveyAnswer = std::nullopt;  // instead of survey's JSON: a malformed answer

    core::Text surveyAnswer() const { return rawSurveyAnswer ? *rawSurveyAnswer : survey.json(); }
    // What the look for the list answers: "list", "waiting" or "none".
    core::Text presence() const;
    // The page as it shows before its list's data has come: its containers
    // empty, and only the dates outside them.
    ListPage beforeItsData() const;
};

// The span layout (ul#list > li > a + span.date) with these dates, newest
// first; links are pageAddress's folder followed by "/t<date>_<n>.shtml".
ListPage spanList(const std::vector<core::Text>& dates, const core::Text& pageAddress);

// The table layout (#codeId_list table): a header row, then a row per date.
ListPage tableList(const std::vector<core::Text>& dates, const core::Text& pageAddress);

// Both layouts on one page: the table is the list, the span dates stray.
ListPage bothLayouts(const std::vector<core::Text>& spanDates, const std::vector<core::Text>& tableDates,
                     const core::Text& pageAddress);

// A page with neither list: an empty body, a short page, the home page.
ListPage noList();

// A page whose only date is this span.date, in no list container; none: a
// page without one.
ListPage dateOnly(const std::optional<core::Text>& date);

}  // namespace csrc::testing
