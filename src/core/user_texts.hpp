// SPDX-License-Identifier: MIT
#pragma once

// The texts of the program that a user reads wherever a check is made: the
// caption, the update alert, the notice and its reasons, and the error
// messages of the window layers and the browser components. The labels are
// part of the window description, the region names part of the region
// directory, and what only the sweep says is the sweep's (sweep_texts.hpp).
// The Chinese texts are shown as they are; the English ones, the sweep's
// diagnostics, are translated where they are shown (core/translation.hpp).

#include <string_view>

#include "core/translation.hpp"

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
// the reason, noticeClosing; when the list's data came after the settle
// delay had begun, a second line follows, slowListHint.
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
// The list's data was asked of the site and refused (403, 429, 503, a web
// page instead of the data, an empty answer).
inline constexpr std::string_view reasonListRefused = "列表数据没有取到（网站可能暂时限流）";
// The list had not come by the loading bound: the seconds stand between.
inline constexpr std::string_view reasonListNeverCameBefore = "列表在 ";
inline constexpr std::string_view reasonListNeverCameAfter = " 秒内没有出现";

// MainWindow could not be created.
inline constexpr std::string_view windowFailureText = "主窗口无法创建，程序无法运行。";
inline constexpr std::string_view windowFailureTitle = "错误";

// The page shown in the page area in place of one that could not be loaded:
// the notice's reason, then failurePageAddress and the address.
inline constexpr std::string_view failurePageAddress = "网址：";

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
// on a line of its own below it) and the CSV's header row. The parties of a
// decision stand in the order of its text, joined by archiveListSeparator;
// the totals are in yuan.
inline constexpr std::string_view archiveHeadingDate = "日期";
inline constexpr std::string_view archiveHeadingRegion = "区域";
inline constexpr std::string_view archiveHeadingNumber = "文号";
inline constexpr std::string_view archiveHeadingTitle = "标题";
inline constexpr std::string_view archiveHeadingParties = "当事人";
inline constexpr std::string_view archiveHeadingFine = "罚款（元）";
inline constexpr std::string_view archiveHeadingConfiscation = "没收（元）";
inline constexpr std::string_view archiveHeadingLink = "链接";
inline constexpr std::string_view archiveListSeparator = "、";
// A screening of the archive against a watch list (--watch): the heading of
// the watched name's column, and what stands in the date's column of a name
// the archive has no entry for; the party the name is, with its role (what
// follows 时任; for a person the decision names twice, each of the roles,
// joined by archiveListSeparator) and its measures.
inline constexpr std::string_view archiveHeadingWatchedName = "关注名称";
inline constexpr std::string_view archiveNoneFound = "未找到";
inline constexpr std::string_view archiveHeadingRole = "时任职务";
inline constexpr std::string_view archiveHeadingMeasures = "处罚措施";
// A party's measures, in the order of the text, joined by
// archiveMeasureSeparator: "警告；罚款 60 万元；市场禁入 10 年". An amount in
// 万元 follows its measure after archiveAmountBefore, a ban's years likewise;
// a measure whose amount or term was not read stands alone.
inline constexpr std::string_view archiveMeasureWarning = "警告";
inline constexpr std::string_view archiveMeasureOrderToCorrect = "责令改正";
inline constexpr std::string_view archiveMeasureConfiscation = "没收违法所得";
inline constexpr std::string_view archiveMeasureFine = "罚款";
inline constexpr std::string_view archiveMeasureMarketBan = "市场禁入";
inline constexpr std::string_view archiveMeasureLifetimeBan = "终身市场禁入";
inline constexpr std::string_view archiveAmountBefore = " ";
inline constexpr std::string_view archiveAmountAfter = " 万元";
inline constexpr std::string_view archiveBanYearsAfter = " 年";
inline constexpr std::string_view archiveMeasureSeparator = "；";

}  // namespace csrc::core::texts
