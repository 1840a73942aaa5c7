// SPDX-License-Identifier: MIT
#pragma once

// Every text that only the sweep gives: its table, summary and notification,
// what it tells of the seen entries, and its diagnostics on standard error.
// The Chinese texts are shown as they are; the English ones are translated
// where they are shown, their {names} filled in (core/translation.hpp).

#include <string_view>

#include "core/translation.hpp"

namespace csrc::sweep::texts {

// The sweep of all regions: its table's headings and results, the summary
// line ("37 个区域：今日有更新 2 个，无更新 34 个，未能读取 1 个") and the
// desktop notification.
inline constexpr std::string_view sweepHeadingIndex = "序号";
inline constexpr std::string_view sweepHeadingRegion = "区域";
inline constexpr std::string_view sweepHeadingDate = "最新日期";
inline constexpr std::string_view sweepHeadingToday = "今日条数";
inline constexpr std::string_view sweepHeadingResult = "结果";
inline constexpr std::string_view sweepHeadingFirstTitle = "今日第一条";
inline constexpr std::string_view sweepResultToday = "今日有更新";
inline constexpr std::string_view sweepResultNone = "无";
inline constexpr std::string_view sweepResultUnreadable = "未能读取：";
inline constexpr std::string_view sweepSummaryRegions = " 个区域：今日有更新 ";
inline constexpr std::string_view sweepSummaryNone = " 个，无更新 ";
inline constexpr std::string_view sweepSummaryUnreadable = " 个，未能读取 ";
inline constexpr std::string_view sweepSummaryEnd = " 个";
inline constexpr std::string_view sweepRegionSeparator = "、";
inline constexpr std::string_view sweepUnreadableCount = " 个区域未能读取最新日期";
// The notification's lines of titles: "上海：title"; past the third, "等 5 条"
// tells how many there are in all.
inline constexpr std::string_view sweepTitleSeparator = "：";
inline constexpr std::string_view sweepMoreBefore = "等 ";
inline constexpr std::string_view sweepMoreAfter = " 条";
// An entry whose decision was read names it after the region instead of
// its title: "上海：某某股份有限公司等 3 人，罚款 60 万元" (decisionLine); a
// decision in an attachment alone: "上海：<title>，见附件". A hit of the watch
// list comes first: "关注名单：某某股份有限公司、某某".
inline constexpr std::string_view decisionPartiesBefore = "等 ";
inline constexpr std::string_view decisionPartiesAfter = " 人";
inline constexpr std::string_view decisionFineBefore = "，罚款 ";
inline constexpr std::string_view decisionFineAfter = " 万元";
inline constexpr std::string_view decisionInAttachment = "见附件";
inline constexpr std::string_view decisionAttachmentSeparator = "，";
inline constexpr std::string_view watchHitsBefore = "关注名单：";
// A row of a region checked twice says which attempt its result is: "（第 2 次尝试）".
inline constexpr std::string_view sweepAttemptBefore = "（第 ";
inline constexpr std::string_view sweepAttemptAfter = " 次尝试）";
// The sweep's display went away before it ended.
inline constexpr std::string_view sweepDisplayLost = core::translatable(
    "csrc-monitor: the display went away during the sweep; {checked} of {planned} regions were checked (above), the "
    "rest were not");
// Every region failed for one fault of this machine's, on standard error
// after "csrc-monitor: "; {why} is the first region's reason.
inline constexpr std::string_view everyRegionFailed = core::translatable(
    "all {count} regions failed the same way: {why}; this machine may be offline or its name service down, so "
    "nothing was tried again");
// A decision behind a new entry could not be read (after "csrc-monitor: "):
// later runs try it again.
inline constexpr std::string_view decisionNotRead =
    core::translatable("the decision at {address} was not read: {why}; a later run tries it again");
// Its page was read, but the text of the PDF attachment that holds the
// decision was not (after "csrc-monitor: "); the reading stays as it is.
inline constexpr std::string_view decisionWithoutAttachment =
    core::translatable("the decision at {address} was kept without the text of its PDF attachment: {why}");
// The display went away while the decisions were read: the checks above
// are written; their news reaches the channels with the next run.
inline constexpr std::string_view decisionsLeftForLater =
    core::translatable("{count} decisions are left for a later run: one run reads at most {bound}");
inline constexpr std::string_view decisionsDisplayLost = core::translatable(
    "csrc-monitor: the display went away while the new entries' decisions were read; the checks are above, and "
    "the next run delivers the news");
inline constexpr std::string_view decisionsUnread =
    core::translatable("the decisions behind the new entries were not read: {why}");
// The notification's summary when no region is today but some could not be read.
inline constexpr std::string_view sweepUnreadableSummary = "证监会处罚更新：有区域未能读取";

// What the sweep remembers between runs (--new, --atom) and how it tells what
// is new. The summary of a notification of new entries: newsSummaryBefore,
// their count, newsSummaryAfter; its body lines are those of the titles above
// (sweepTitleSeparator, sweepMoreBefore, sweepMoreAfter).
inline constexpr std::string_view firstRunNotice = "首次运行：已记录现有条目，之后只报告新条目";
// Around the regions named when only some of them were new to the memory.
inline constexpr std::string_view firstRunRegionsBefore = "（";
inline constexpr std::string_view firstRunRegionsAfter = "）";
inline constexpr std::string_view newsSummaryBefore = "证监会有 ";
inline constexpr std::string_view newsSummaryAfter = " 条新的处罚信息";
// The list of new entries that follows the table.
inline constexpr std::string_view newsListHeading = "新条目：";
inline constexpr std::string_view newsListNone = "没有新条目";
// Instead of newsListNone when the run could not tell: the record could not
// be read, or regions could not be read ("3 个地区未能读取，未能判断是否有新条目").
inline constexpr std::string_view newsRecordUnread = "未能读取记录，本次无法判断新条目";
inline constexpr std::string_view newsRegionsUnreadAfter = " 个地区未能读取，未能判断是否有新条目";
// The record could not be written: what was new now is reported again.
inline constexpr std::string_view newsRecordUnwritten = "未能保存记录，下次运行会再次报告本次的新条目";
// The Atom feed's title and its entries' author.
inline constexpr std::string_view feedTitle = "证监会行政处罚信息（新条目）";
inline constexpr std::string_view feedAuthor = "csrc-monitor";
// Diagnostics on standard error, after "csrc-monitor: ". {why} is what the
// system or the library said.
inline constexpr std::string_view seenEntriesSetAside =
    core::translatable("the memory of seen entries could not be read ({why}); it was moved aside to {path}");
inline constexpr std::string_view seenEntriesNotSetAside = core::translatable(
    "the memory of seen entries could not be read and could not be moved aside, so it is left as it is: {why}");
// After a damaged record: what the run goes on from.
inline constexpr std::string_view seenEntriesRecovered = core::translatable(
    "the memory of seen entries was taken from its previous generation; an entry seen since may be reported again");
inline constexpr std::string_view seenEntriesReportedSince = core::translatable(
    "no earlier memory of seen entries could be read, so every entry dated {date} or later is reported as new");
inline constexpr std::string_view seenEntriesNotLocked =
    core::translatable("could not take the memory of seen entries: {why}");
inline constexpr std::string_view seenEntriesNotWritten =
    core::translatable("could not write the memory of seen entries: {why}");
// A channel took its entries, and the record could not say so.
inline constexpr std::string_view deliveredNotKept =
    core::translatable("could not note the delivered entries, so the next run delivers them again: {why}");
inline constexpr std::string_view feedNotWritten = core::translatable("could not write the Atom feed: {why}");
inline constexpr std::string_view notificationFailed = core::translatable("could not notify the desktop: {why}");
inline constexpr std::string_view commandFailed = core::translatable("the --exec command failed: {why}");
inline constexpr std::string_view commandExited = core::translatable("it exited with status {status}");
inline constexpr std::string_view commandSignalled = core::translatable("it was ended by signal {signal}");
inline constexpr std::string_view commandTimedOut =
    core::translatable("it did not end within {seconds} s, so it was stopped");

}  // namespace csrc::sweep::texts
