// SPDX-License-Identifier: MIT
#include "sweep_webkit/after_checks.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/user_texts.hpp"
#include "platform/posix/bounded_command.hpp"
#include "sweep/keep_memory.hpp"
#include "sweep/news_report.hpp"
#include "sweep/sweep_report.hpp"
#include "sweep_webkit/desktop_notification.hpp"
#include "sweep_webkit/file_state_store.hpp"
#include "sweep_webkit/glib_clock.hpp"

namespace csrc::sweep::webkit {

namespace {

void sayOnStderr(const Text& line) {
    const Text text = "csrc-monitor: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool reportsSomething(const SweepOptions& options, std::span<const RegionCheck> checks) {
    if (options.newOnly) {
        return newEntryCount(checks) > 0;
    }
    return std::any_of(checks.begin(), checks.end(),
                       [](const RegionCheck& check) { return check.outcome.result == monitor::CheckResult::today; });
}

Text commandFailure(const posix::CommandEnd& end) {
    switch (end.kind) {
        case posix::CommandEnd::Kind::exited:
            return Text{texts::commandExited} + std::to_string(end.code);
        case posix::CommandEnd::Kind::signalled:
            return Text{texts::commandSignalled} + std::to_string(end.code);
        case posix::CommandEnd::Kind::timedOut:
            return Text{texts::commandTimedOutBefore} + std::to_string(commandBoundSeconds) +
                   Text{texts::commandTimedOutAfter};
        case posix::CommandEnd::Kind::notStarted:
            break;
    }
    return end.why;
}

}  // namespace

bool rememberRun(const SweepOptions& options, std::vector<RegionCheck>& checks, const Text& siteHost) {
    if (!options.keepsMemory()) {
        return true;
    }
    FileStateStore store{options.stateDir.empty() ? defaultStateFolder() : options.stateDir, options.atomFile};
    MemoryRequest request{GlibClock{}.localTimestamp(), std::nullopt};
    if (!options.atomFile.empty()) {
        request.feed = FeedSource{siteHost, "csrc-monitor " CSRC_VERSION_TEXT, request.now};
    }
    const KeptMemory kept = keepMemory(store, checks, request);
    for (const Text& message : kept.messages) {
        sayOnStderr(message);
    }
    if (options.newOnly) {
        for (std::size_t at = 0; at < checks.size(); ++at) {
            checks[at].newEntries = kept.news[at].newEntries;
        }
    }
    return !kept.failed;
}

bool notifyRun(const SweepOptions& options, std::span<const RegionCheck> checks) {
    if (!options.notify) {
        return true;
    }
    std::optional<Text> failure;
    if (options.newOnly) {
        if (const std::optional<NewsNotification> notice = newsNotification(checks)) {
            failure = notifyDesktop(notice->summary, notice->body);
        }
    } else if (const std::optional<Notification> notice = notificationFor(checks)) {
        failure = notifyDesktop(notice->summary, notice->body);
    }
    if (failure) {
        sayOnStderr(Text{texts::notificationFailed} + *failure);
        return false;
    }
    return true;
}

bool runCommand(const SweepOptions& options, std::span<const RegionCheck> checks, const Text& jsonLines) {
    if (options.execCommand.empty() || !reportsSomething(options, checks)) {
        return true;
    }
    const posix::CommandEnd end =
        posix::runBoundedCommand(options.execCommand, jsonLines, std::chrono::seconds{commandBoundSeconds});
    if (end.kind == posix::CommandEnd::Kind::exited && end.code == 0) {
        return true;
    }
    sayOnStderr(Text{texts::commandFailed} + commandFailure(end));
    return false;
}

int runStatus(const SweepOptions& options, std::span<const RegionCheck> checks, bool everythingDone) {
    const int status = options.newOnly ? newsExitStatus(checks) : exitStatus(checks);
    return everythingDone ? status : 3;
}

}  // namespace csrc::sweep::webkit
