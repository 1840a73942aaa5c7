// SPDX-License-Identifier: MIT
#pragma once

// Every text a backfill gives: why an answer of the list service was not a
// page of its list, its lines on standard error and its coverage report. They
// are written in English and translated where they are shown, their {names}
// filled in (core/translation.hpp).

#include <string_view>

#include "core/translation.hpp"

namespace csrc::backfill::texts {

// Why an answer was not a page of the list: the site holding back requests,
// or a page that could not ask.
inline constexpr std::string_view answerHttpStatus = core::translatable("the list service answered HTTP {status}");
inline constexpr std::string_view answerNoConnection =
    core::translatable("the list service could not be reached: {why}");
inline constexpr std::string_view answerEmpty = core::translatable("the list service answered nothing");
inline constexpr std::string_view answerWebPage =
    core::translatable("the list service answered a web page instead of its list");
inline constexpr std::string_view answerNotJson =
    core::translatable("the list service's answer is cut short or is not JSON");
inline constexpr std::string_view answerOtherShape =
    core::translatable("the list service's answer does not hold a list and its total");
inline constexpr std::string_view answerZeroTotal =
    core::translatable("the list service gave a total of 0 where it had given {total}");
inline constexpr std::string_view answerUnanswered =
    core::translatable("the list page did not answer the request in time");
inline constexpr std::string_view answerScriptFailed = core::translatable("the list page could not ask: {why}");
inline constexpr std::string_view answerNoChannel = core::translatable("the list page names no list channel");
inline constexpr std::string_view pageNotLoaded = core::translatable("the list page could not be loaded: {why}");
inline constexpr std::string_view pageHttpStatus = core::translatable("it answered HTTP {status}");
inline constexpr std::string_view pageNotInTime = core::translatable("it did not load within {seconds} s");
inline constexpr std::string_view pageOffSite = core::translatable("it is not on {site}");

// Lines on standard error, after "csrc-monitor: ", one a page read where
// standard error is not a terminal.
inline constexpr std::string_view pageReadLine =
    core::translatable("backfill {region}: page {page} of {pages}, {entries} entries so far");
inline constexpr std::string_view pageReadLineNoTotal =
    core::translatable("backfill {region}: page {page}, {entries} entries so far");
inline constexpr std::string_view refusedLine =
    core::translatable("backfill {region}: page {page} not read ({why}); asking again in {seconds} s");
inline constexpr std::string_view deferredLine =
    core::translatable("backfill {region}: page {page} not read ({why}); coming back to it after the other regions");
inline constexpr std::string_view leftLine =
    core::translatable("backfill {region}: page {page} not read ({why}); left for a later run");
inline constexpr std::string_view archiveFailedLine =
    core::translatable("backfill {region}: the archive could not keep page {page}: {why}");
inline constexpr std::string_view noArchiveHome =
    core::translatable("no home folder is known to keep the archive in; name one with --archive");
inline constexpr std::string_view archiveNotOpened = core::translatable("could not open the archive: {why}");
inline constexpr std::string_view coverageUnread = core::translatable("could not read what the archive holds: {why}");
// --details, after the lists: the archive could not give the entries to read.
inline constexpr std::string_view decisionsUnread =
    core::translatable("the decisions of the archived entries were not read: {why}");
inline constexpr std::string_view displayLost = core::translatable(
    "the display went away during the backfill; every page read so far is in the archive, and a later run goes on "
    "from there");

// The coverage report on standard output, a line a region: what the archive
// holds against what the list service reported, and what was left unread.
inline constexpr std::string_view coverageCounted =
    core::translatable("archived {archived} of the {total} entries the list service reported");
inline constexpr std::string_view coverageNoTotal =
    core::translatable("archived {archived}; the list service reported no total");
inline constexpr std::string_view gapPages = core::translatable("pages {first}-{last} not read ({why})");
inline constexpr std::string_view gapPage = core::translatable("page {first} not read ({why})");
inline constexpr std::string_view gapPagesOn = core::translatable("pages from {first} on not read ({why})");
inline constexpr std::string_view gapThrottled = core::translatable("throttled");
inline constexpr std::string_view gapArchive = core::translatable("the archive failed");
inline constexpr std::string_view gapNotReached = core::translatable("not reached in this run");
inline constexpr std::string_view endSince = core::translatable("read back to entries dated before {since}");
inline constexpr std::string_view endNothingNew =
    core::translatable("read again from page 1 up to page {page}, the first with nothing new");

}  // namespace csrc::backfill::texts
