// SPDX-License-Identifier: MIT
#include "sweep_webkit/after_checks.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/translation.hpp"
#include "core/user_texts.hpp"
#include "platform/posix/bounded_command.hpp"
#include "sweep/keep_memory.hpp"
#include "sweep/news_report.hpp"
#include "sweep/sweep_report.hpp"
#include "sweep_webkit/desktop_notification.hpp"
#include "sweep_webkit/file_state_store.hpp"
#include "sweep_webkit/glib_clock.hpp"

namespace csrc::sweep_webkit {

namespace {

// Carries out the steps that follow a run's checks and turns their results into an exit status.
// With --new, rememberRun puts the new entries into the checks, and the later steps judge the
// checks by their news, so it has to come first. A step that was not asked for, or has nothing to
// tell, answers true. A failed one writes its reason through sayOnStderr and answers false, and
// runStatus takes the combined answer as everythingDone.
void sayOnStderr(const core::Text& line) {
    const core::Text text = "csrc-monitor: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool reportsSomething(const sweep::SweepOptions& options, std::span<const sweep::RegionCheck> checks) {
    // With --new a region dated today is not enough: if its entries were seen before, the count is
    // 0 and the command does not run.
    if (options.newOnly) {
        return sweep::newEntryCount(checks) > 0;
    }
    return std::any_of(checks.begin(), checks.end(), [](const sweep::RegionCheck& check) {
        return check.outcome.result == monitor::CheckResult::today;
    });
}

// The meaning of code depends on kind: an exit status for exited, a signal number for signalled. A
// command that did not start has neither, so its own reason is returned after the switch.
core::Text commandFailure(const platform::posix::CommandEnd& end) {
    switch (end.kind) {
        case platform::posix::CommandEnd::Kind::exited:
            return core::filledIn(core::translated(core::texts::commandExited), {{"status", std::to_string(end.code)}});
        case platform::posix::CommandEnd::Kind::signalled:
            return core::filledIn(core::translated(core::texts::commandSignalled),
                                  {{"signal", std::to_string(end.code)}});
        case platform::posix::CommandEnd::Kind::timedOut:
            return core::filledIn(core::translated(core::texts::commandTimedOut),
                                  {{"seconds", std::to_string(commandBoundSeconds)}});
        case platform::posix::CommandEnd::Kind::notStarted:
            break;
    }
    return end.why;
}

}  // namespace

bool rememberRun(const sweep::SweepOptions& options, std::vector<sweep::RegionCheck>& checks,
                 const core::Text& siteHost) {
    if (!options.keepsMemory()) {
        return true;
    }
    FileStateStore store{options.stateDir.empty() ? defaultStateFolder() : options.stateDir, options.atomFile};
    sweep::MemoryRequest request{GlibClock{}.localTimestamp(), std::nullopt};
    // The feed is asked for only with an Atom file, and takes its time from request.now so that
    // record and feed carry the same moment.
    if (!options.atomFile.empty()) {
        request.feed = sweep::FeedSource{siteHost, "csrc-monitor " CSRC_VERSION_TEXT, request.now};
    }
    const sweep::KeptMemory kept = sweep::keepMemory(store, checks, request);
    for (const core::Text& message : kept.messages) {
        sayOnStderr(message);
    }
    if (options.newOnly) {
        // News is matched to checks by position, so kept.news must have the order of checks and an
        // element for each. With --atom alone this copy is skipped.
        for (std::size_t at = 0; at < checks.size(); ++at) {
            checks[at].newEntries = kept.news[at].newEntries;
        }
    }
    return !kept.failed;
}

bool notifyRun(const sweep::SweepOptions& options, std::span<const sweep::RegionCheck> checks) {
    if (!options.notify) {
        return true;
    }
    // Stays empty both when the desktop took the notice and when there was none to send, so a
    // quiet run counts as done.
    std::optional<core::Text> failure;
    if (options.newOnly) {
        if (const std::optional<sweep::NewsNotification> notice = sweep::newsNotification(checks)) {
            failure = notifyDesktop(notice->summary, notice->body);
        }
    } else if (const std::optional<sweep::Notification> notice = sweep::notificationFor(checks)) {
        failure = notifyDesktop(notice->summary, notice->body);
    }
    if (failure) {
        sayOnStderr(core::filledIn(core::translated(core::texts::notificationFailed), {{"why", *failure}}));
        return false;
    }
    return true;
}

bool runCommand(const sweep::SweepOptions& options, std::span<const sweep::RegionCheck> checks,
                const core::Text& jsonLines) {
    if (options.execCommand.empty() || !reportsSomething(options, checks)) {
        return true;
    }
    const platform::posix::CommandEnd end =
        platform::posix::runBoundedCommand(options.execCommand, jsonLines, std::chrono::seconds{commandBoundSeconds});
    // Only a normal exit with status 0 is success; another status, a signal, the time bound and a
    // failed start all end in the message below.
    if (end.kind == platform::posix::CommandEnd::Kind::exited && end.code == 0) {
        return true;
    }
    sayOnStderr(core::filledIn(core::translated(core::texts::commandFailed), {{"why", commandFailure(end)}}));
    return false;
}

int runStatus(const sweep::SweepOptions& options, std::span<const sweep::RegionCheck> checks, bool everythingDone) {
    const int status = options.newOnly ? sweep::newsExitStatus(checks) : sweep::exitStatus(checks);
    // A failed step outweighs the checks: a run with news and a failed notification gives 3, not
    // 1.
    return everythingDone ? status : 3;
}

}  // namespace csrc::sweep_webkit
