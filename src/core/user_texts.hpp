#pragma once

// Every text of the program that a user reads, in one place: the caption, the
// update alert and the error messages of the window layers and the browser
// components. The labels are part of the window description and the region
// names part of the region directory.

#include <string_view>

namespace csrc::texts {

// The caption: captionPrefix, today's date, captionSuffix. The prefix is 31
// greater-than signs, 今天日期 and a full-width colon; the suffix 19
// less-than signs.
inline constexpr std::string_view captionPrefix = ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>今天日期：";
inline constexpr std::string_view captionSuffix = "<<<<<<<<<<<<<<<<<<<";

// The update alert: the region's name followed by updateNotice.
inline constexpr std::string_view updateNotice = "证监会今日有处罚更新";
inline constexpr std::string_view alertTitle = "信息：";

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

}  // namespace csrc::texts
