// SPDX-License-Identifier: MIT
#pragma once

// What a run does once its checks have ended, beside printing them: keep the
// seen entries (--new, --atom), tell the desktop (--notify) and run the
// user's command (--exec), and the status it ends with. What a run reports is
// chosen here, once: with --new the entries no run had seen before (and
// those a channel has not taken yet), else the regions dated today. Each
// step tells what went wrong on standard error (through `say`) and then
// makes the run's status notEverythingDone.
//
// With --new each new entry reaches each channel at least once: it is kept
// as pending for the channel before the channel is tried, and forgotten for
// it only once the channel has taken it. A run ended at any moment loses
// none; the next may deliver one again.

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/text.hpp"
#include "sweep/atom_feed.hpp"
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

// What a run needs to end: its time, its feed (with --atom), and where its
// table or JSON lines go (given the checks, each with its news under --new,
// and what the run could tell).
struct RunEnd {
    core::Text now;  // local time, ISO 8601 with its offset
    std::optional<FeedSource> feed;
    std::function<void(std::span<const RegionCheck> checks, const NewsKnown& known)> writeResults;
    Say say;
    // In a run that keeps the archive, once the run's record is kept and
    // before anything is written: reads the decisions behind the news (each
    // check's newEntries, and the regions' news of the record) into the
    // checks' decisions and watch hits. Its failures are its own to tell;
    // they change no status.
    std::function<void(std::vector<RegionCheck>& checks, std::span<const RegionNews> news)> readDecisions{};
};

// Keeps the record, writes the results, notifies, runs the command; gives the
// exit status: notEverythingDone when a region could not be read or a step
// failed; else somethingToReport when the run reports something; else
// nothingToReport.
int endRun(const SweepOptions& options, std::vector<RegionCheck>& checks, SeenEntriesStore& store,
           RunChannels& channels, const RunEnd& end);

// The JSON lines of the checks, one a check, each ending in a newline.
core::Text jsonLines(std::span<const RegionCheck> checks);

}  // namespace csrc::sweep
