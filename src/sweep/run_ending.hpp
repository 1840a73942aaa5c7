// SPDX-License-Identifier: MIT
#pragma once

// What a run does once its checks have ended, beside printing them: keep the
// seen entries (--new, --atom), tell the desktop (--notify) and run the
// user's command (--exec), and the status it ends with. What a run reports is
// chosen here, once: with --new the entries no run had seen before, else the
// regions dated today. Each step tells what went wrong on standard error
// (through `say`) and then answers false, which makes the run's status
// notEverythingDone.

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/text.hpp"
#include "sweep/keep_seen_entries.hpp"
#include "sweep/news_report.hpp"
#include "sweep/region_check.hpp"
#include "sweep/seen_entries_store.hpp"
#include "sweep/sweep_options.hpp"

namespace csrc::sweep {

// The --exec command's bound.
inline constexpr int commandBoundSeconds = 30;

// Where a run's report goes beside its output.
class RunChannels {
public:
    virtual ~RunChannels() = default;
    // Nothing when the desktop's notification service took the notification;
    // else why it did not, one line.
    virtual std::optional<core::Text> notify(const core::Text& summary, const NoticeBody& body) = 0;
    // Nothing when the command ended with status 0 within commandBoundSeconds,
    // its input on its standard input; else why it did not, one line.
    virtual std::optional<core::Text> runCommand(const core::Text& command, const core::Text& input) = 0;
};

// Takes one line for standard error, without "csrc-monitor: " or a newline.
using Say = std::function<void(const core::Text& line)>;

// Keeps the seen entries when the run uses them; with --new, gives each check
// its new entries.
bool rememberRun(const SweepOptions& options, std::vector<RegionCheck>& checks, SeenEntriesStore& store,
                 const SeenEntriesRequest& request, const Say& say);

// One notification, when there is something to tell.
bool notifyRun(const SweepOptions& options, std::span<const RegionCheck> checks, RunChannels& channels, const Say& say);

// Runs the command once when the run reports something, the JSON lines on
// its standard input.
bool runCommand(const SweepOptions& options, std::span<const RegionCheck> checks, const core::Text& jsonLines,
                RunChannels& channels, const Say& say);

// Whether the run reports something: with --new an entry not seen before,
// else a region dated today.
bool reportsSomething(const SweepOptions& options, std::span<const RegionCheck> checks);

// notEverythingDone when a region could not be read or a step above failed;
// else somethingToReport when the run reports something; else nothingToReport.
int runStatus(const SweepOptions& options, std::span<const RegionCheck> checks, bool everythingDone);

}  // namespace csrc::sweep
