// SPDX-License-Identifier: MIT
#pragma once

// Every text that only the sweep gives: its table, summary and notification,
// what it tells of the seen entries, and its diagnostics on standard error.

#include <string_view>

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
// A row of a region checked twice says which attempt its result is: "（第 2 次尝试）".
inline constexpr std::string_view sweepAttemptBefore = "（第 ";
inline constexpr std::string_view sweepAttemptAfter = " 次尝试）";
// The sweep's display went away before it ended: "csrc-monitor: the display
// went away during the sweep; 12 of 37 regions were checked (above), the rest
// were not".
inline constexpr std::string_view sweepDisplayLostBefore = "csrc-monitor: the display went away during the sweep; ";
inline constexpr std::string_view sweepDisplayLostOf = " of ";
inline constexpr std::string_view sweepDisplayLostAfter = " regions were checked (above), the rest were not";
// Every region failed for one fault of this machine's, on standard error
// after "csrc-monitor: ": "all 37 regions failed the same way: the page could
// not be opened: Error resolving …; nothing was tried again".
inline constexpr std::string_view everyRegionFailedBefore = "all ";
inline constexpr std::string_view everyRegionFailedMiddle = " regions failed the same way: ";
inline constexpr std::string_view everyRegionFailedAfter =
    "; this machine may be offline or its name service down, so nothing was tried again";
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
// Diagnostics on standard error, after "csrc-monitor: ".
inline constexpr std::string_view seenEntriesSetAsideBefore = "the memory of seen entries could not be read (";
inline constexpr std::string_view seenEntriesSetAsideMiddle = "); it was moved aside to ";
inline constexpr std::string_view seenEntriesNotSetAside =
    "the memory of seen entries could not be read and could not be moved aside, so it is left as it is: ";
// After a damaged record: what the run goes on from.
inline constexpr std::string_view seenEntriesRecovered =
    "the memory of seen entries was taken from its previous generation; an entry seen since may be reported again";
inline constexpr std::string_view seenEntriesReportedSinceBefore =
    "no earlier memory of seen entries could be read, so every entry dated ";
inline constexpr std::string_view seenEntriesReportedSinceAfter = " or later is reported as new";
inline constexpr std::string_view seenEntriesNotLocked = "could not take the memory of seen entries: ";
inline constexpr std::string_view seenEntriesNotWritten = "could not write the memory of seen entries: ";
// A channel took its entries, and the record could not say so.
inline constexpr std::string_view deliveredNotKept =
    "could not note the delivered entries, so the next run delivers them again: ";
inline constexpr std::string_view feedNotWritten = "could not write the Atom feed: ";
inline constexpr std::string_view notificationFailed = "could not notify the desktop: ";
inline constexpr std::string_view commandFailed = "the --exec command failed: ";
inline constexpr std::string_view commandExited = "it exited with status ";
inline constexpr std::string_view commandSignalled = "it was ended by signal ";
inline constexpr std::string_view commandTimedOutBefore = "it did not end within ";
inline constexpr std::string_view commandTimedOutAfter = " s, so it was stopped";

}  // namespace csrc::sweep::texts
