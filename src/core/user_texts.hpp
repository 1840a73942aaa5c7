// SPDX-License-Identifier: MIT
#pragma once

// Every text of the program that a user reads, in one place: the caption, the
// update alert and the error messages of the window layers and the browser
// components. The labels are part of the window description and the region
// names part of the region directory.

#include <string_view>

namespace csrc::core::texts {

// The caption: captionPrefix, today's date, captionSuffix. The prefix is 31
// greater-than signs, 今天日期 and a full-width colon; the suffix 19
// less-than signs.
inline constexpr std::string_view captionPrefix = ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>今天日期：";
inline constexpr std::string_view captionSuffix = "<<<<<<<<<<<<<<<<<<<";

// The update alert: the region's name followed by updateNotice.
inline constexpr std::string_view updateNotice = "证监会今日有处罚更新";
inline constexpr std::string_view alertTitle = "信息：";

// The notice of a check that read no date: the region's name, noticeOpening,
// the reason, noticeClosing; after the reason noDate a second line follows,
// slowListHint.
inline constexpr std::string_view noticeTitle = "提示：";
inline constexpr std::string_view noticeOpening = "：未能读取最新日期（";
inline constexpr std::string_view noticeClosing = "）。";
inline constexpr std::string_view slowListHint = "网速慢或列表出现得晚时，请把等待秒数调大。";

// The reasons a notice gives. Where a reason has two parts, a value stands
// between them: the engine's message, the HTTP status, the site, the seconds
// of the loading bound, the text the page gave.
inline constexpr std::string_view reasonNotOpened = "网页打不开";
inline constexpr std::string_view reasonNotOpenedBecause = "网页打不开：";
// What follows reasonNotOpenedBecause when the engine has said what became of
// the connection; its own words otherwise.
inline constexpr std::string_view connectionNameNotResolved = "找不到网站（域名无法解析）";
inline constexpr std::string_view connectionRefused = "网站拒绝连接";
inline constexpr std::string_view connectionTimedOut = "连接网站超时";
inline constexpr std::string_view connectionDropped = "连接被中断";
inline constexpr std::string_view connectionUnreachable = "网络不通，无法到达网站";
inline constexpr std::string_view connectionProxy = "代理服务器出错";
inline constexpr std::string_view reasonCertificate = "网站证书无效";
inline constexpr std::string_view reasonHttpStatus = "网页返回 HTTP ";
inline constexpr std::string_view reasonOffSiteBefore = "显示的网页不在 ";
inline constexpr std::string_view reasonOffSiteAfter = " 上";
inline constexpr std::string_view reasonNoAnswer = "网页没有响应";
inline constexpr std::string_view reasonUnfinishedBefore = "网页在 ";
inline constexpr std::string_view reasonUnfinishedAfter = " 秒内没有加载完成";
inline constexpr std::string_view reasonNoDate = "页面上没有找到日期";
inline constexpr std::string_view reasonBadForm = "页面上的日期格式不对：";
inline constexpr std::string_view reasonNoList = "网页上没有找到处罚列表（网站可能暂时限流，或页面已改版）";
inline constexpr std::string_view reasonOtherRegion = "显示的不是该地区的列表页";
inline constexpr std::string_view reasonListUnreadable = "页面上的列表无法读取";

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
// The Atom feed's title and its entries' author.
inline constexpr std::string_view feedTitle = "证监会行政处罚信息（新条目）";
inline constexpr std::string_view feedAuthor = "csrc-monitor";
// Diagnostics on standard error, after "csrc-monitor: ".
inline constexpr std::string_view memorySetAsideBefore = "the memory of seen entries could not be read (";
inline constexpr std::string_view memorySetAsideMiddle = "); it was moved aside to ";
inline constexpr std::string_view memorySetAsideAfter = " and the sweep starts afresh";
inline constexpr std::string_view memoryNotSetAside =
    "the memory of seen entries could not be read and could not be moved aside, so it is left as it is: ";
inline constexpr std::string_view memoryNotLocked = "could not take the memory of seen entries: ";
inline constexpr std::string_view memoryNotWritten = "could not write the memory of seen entries: ";
inline constexpr std::string_view feedNotWritten = "could not write the Atom feed: ";
inline constexpr std::string_view notificationFailed = "could not notify the desktop: ";
inline constexpr std::string_view commandFailed = "the --exec command failed: ";
inline constexpr std::string_view commandExited = "it exited with status ";
inline constexpr std::string_view commandSignalled = "it was ended by signal ";
inline constexpr std::string_view commandTimedOutBefore = "it did not end within ";
inline constexpr std::string_view commandTimedOutAfter = " s, so it was stopped";

// MainWindow could not be created.
inline constexpr std::string_view windowFailureText = "主窗口无法创建，程序无法运行。";
inline constexpr std::string_view windowFailureTitle = "错误";

// The browser engine could not start (GTK).
inline constexpr std::string_view engineFailureText = "浏览器引擎无法启动，无法显示网页。";
inline constexpr std::string_view engineFailureTitle = "错误";

// The engine library of the Windows program. %s: the library's full path.
inline constexpr std::string_view libraryMissingText = "请把node.dll放在[%s]位置";
inline constexpr std::string_view libraryMissingTitle = "错误";
// Follows the missing function's name in double quotes.
inline constexpr std::string_view functionMissingText = "命令未找到,请使用发布时配套或更高版本的node.dll";
inline constexpr std::string_view functionMissingTitle = "请使用配套的node.dll";

// The archive's search results: the table's headings (each entry's link is
// on a line of its own below it) and the CSV's header row.
inline constexpr std::string_view archiveHeadingDate = "日期";
inline constexpr std::string_view archiveHeadingRegion = "区域";
inline constexpr std::string_view archiveHeadingNumber = "文号";
inline constexpr std::string_view archiveHeadingTitle = "标题";
inline constexpr std::string_view archiveHeadingLink = "链接";

}  // namespace csrc::core::texts
