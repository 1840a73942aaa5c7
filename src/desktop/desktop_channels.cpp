// SPDX-License-Identifier: MIT
#include "desktop/desktop_channels.hpp"

#include <chrono>
#include <string>

#include "desktop/desktop_notification.hpp"
#include "platform/posix/bounded_command.hpp"
#include "sweep/sweep_texts.hpp"

namespace csrc::desktop {

namespace {

// Gives both ways of reporting a run one form of result: nothing on success, else a text saying
// why. The notification path hands its arguments to notifyDesktop and returns its answer. The
// command path waits for a time-bounded run and takes only a normal exit with status 0 as success;
// any other end goes to commandFailure, which words it by its kind.
core::Text commandFailure(const platform::posix::CommandEnd& end) {
    switch (end.kind) {
        case platform::posix::CommandEnd::Kind::exited:
            return core::filledIn(core::translated(sweep::texts::commandExited),
                                  {{"status", std::to_string(end.code)}});
        case platform::posix::CommandEnd::Kind::signalled:
            return core::filledIn(core::translated(sweep::texts::commandSignalled),
                                  {{"signal", std::to_string(end.code)}});
        case platform::posix::CommandEnd::Kind::timedOut:
            // The limit shown is the constant that runCommand passes as the bound, so the message
            // and the real limit stay in step.
            return core::filledIn(core::translated(sweep::texts::commandTimedOut),
                                  {{"seconds", std::to_string(sweep::commandBoundSeconds)}});
        case platform::posix::CommandEnd::Kind::notStarted:
            // There is no status or signal to fill in here, so the end's own reason is returned
            // below.
            break;
    }
    return end.why;
}

}  // namespace

std::optional<core::Text> DesktopChannels::notify(const core::Text& summary, const sweep::NoticeBody& body) {
    return notifyDesktop(summary, body);
}

std::optional<core::Text> DesktopChannels::runCommand(const core::Text& command, const core::Text& input) {
    const platform::posix::CommandEnd end =
        platform::posix::runBoundedCommand(command, input, std::chrono::seconds{sweep::commandBoundSeconds});
    if (end.kind == platform::posix::CommandEnd::Kind::exited && end.code == 0) {
        return std::nullopt;
    }
    return commandFailure(end);
}

}  // namespace csrc::desktop
