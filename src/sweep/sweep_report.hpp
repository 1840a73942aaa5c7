// SPDX-License-Identifier: MIT
#pragma once

// The sweep's output: the table and summary, the JSON lines, the exit status,
// the desktop notification and the progress line. Results come in directory
// order.

#include <optional>
#include <span>
#include <string_view>

#include "core/text.hpp"
#include "sweep/region_check.hpp"

namespace csrc::sweep {

// 序号, 区域, 最新日期, 结果 aligned by display width, one row a region, each
// line ending in a newline, then the summary line.
core::Text resultTable(std::span<const RegionCheck> checks);

// "37 个区域：今日有更新 2 个，无更新 34 个，未能读取 1 个", no newline.
core::Text summaryLine(std::span<const RegionCheck> checks);

// The 结果 column: 今日有更新, 无, or 未能读取：reason.
core::Text resultText(const check::CheckOutcome& outcome);

// One JSON object, no newline.
core::Text jsonLine(const RegionCheck& check);

// One line (no line break) when every region checked failed for one fault of
// this machine's (its name not resolved, no route to the site): the reason,
// told once instead of once a region; none otherwise.
std::optional<core::Text> commonFaultLine(std::span<const RegionCheck> checks);

// notEverythingDone when any region could not be read, else somethingToReport
// when any is today, else nothingToReport.
int exitStatus(std::span<const RegionCheck> checks);

struct Notification {
    core::Text summary;
    core::Text body;
};
// What the desktop is told, or nothing when no region is today and every one
// was read.
std::optional<Notification> notificationFor(std::span<const RegionCheck> checks);

// "[12/37] 上海 今日有更新": the count done, the total, the check just ended.
core::Text progressLine(std::size_t done, std::size_t total, const RegionCheck& latest);

// The English line of one check for a log: the window's line, the page's
// dialogs, and whether it was a second attempt or one follows.
core::Text logLine(const RegionCheck& check);

}  // namespace csrc::sweep
