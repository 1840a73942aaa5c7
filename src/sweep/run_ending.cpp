// SPDX-License-Identifier: MIT
#include "sweep/run_ending.hpp"

#include <algorithm>

#include "sweep/exit_status.hpp"
#include "sweep/sweep_report.hpp"
#include "sweep/sweep_texts.hpp"

namespace csrc::sweep {

bool rememberRun(const SweepOptions& options, std::vector<RegionCheck>& checks, SeenEntriesStore& store,
                 const SeenEntriesRequest& request, const Say& say) {
    if (!options.keepsSeenEntries()) {
        return true;
    }
    const KeptSeenEntries kept = keepSeenEntries(store, checks, request);
    for (const core::Text& message : kept.messages) {
        say(message);
    }
    if (options.newOnly) {
        for (std::size_t at = 0; at < checks.size(); ++at) {
            checks[at].newEntries = kept.news[at].newEntries;
        }
    }
    return !kept.failed;
}

bool reportsSomething(const SweepOptions& options, std::span<const RegionCheck> checks) {
    if (options.newOnly) {
        return newEntryCount(checks) > 0;
    }
    return std::any_of(checks.begin(), checks.end(),
                       [](const RegionCheck& check) { return check.outcome.result == check::CheckResult::today; });
}

bool notifyRun(const SweepOptions& options, std::span<const RegionCheck> checks, RunChannels& channels,
               const Say& say) {
    if (!options.notify) {
        return true;
    }
    std::optional<core::Text> failure;
    if (options.newOnly) {
        if (const std::optional<NewsNotification> notice = newsNotification(checks)) {
            failure = channels.notify(notice->summary, notice->body);
        }
    } else if (const std::optional<Notification> notice = notificationFor(checks)) {
        failure = channels.notify(notice->summary, plainNoticeBody(notice->body));
    }
    if (failure) {
        say(core::Text{texts::notificationFailed} + *failure);
        return false;
    }
    return true;
}

bool runCommand(const SweepOptions& options, std::span<const RegionCheck> checks, const core::Text& jsonLines,
                RunChannels& channels, const Say& say) {
    if (options.execCommand.empty() || !reportsSomething(options, checks)) {
        return true;
    }
    if (const std::optional<core::Text> failure = channels.runCommand(options.execCommand, jsonLines)) {
        say(core::Text{texts::commandFailed} + *failure);
        return false;
    }
    return true;
}

int runStatus(const SweepOptions& options, std::span<const RegionCheck> checks, bool everythingDone) {
    const int status = options.newOnly ? newsExitStatus(checks) : exitStatus(checks);
    return everythingDone ? status : exit_status::notEverythingDone;
}

}  // namespace csrc::sweep
