// SPDX-License-Identifier: MIT
#pragma once

// A command line of the user's, run once with a bound on its time. Its input
// is given only on its standard input, so that no text from outside ever
// becomes part of a command line.

#include <chrono>
#include <string_view>

#include "core/text.hpp"

namespace csrc::platform::posix {

struct CommandEnd {
    enum class Kind { exited, signalled, timedOut, notStarted };
    Kind kind = Kind::notStarted;
    int code = 0;    // exited: the exit status; signalled: the signal
    core::Text why;  // notStarted: why not
};

// Runs `commandLine` with /bin/sh -c in a process group of its own, `input`
// on its standard input, its standard output sent to this process's standard
// error, and no other descriptor of this process. When it has not ended
// within `bound`, its group gets SIGTERM, and SIGKILL after `grace`; when it
// has, so does what it left running in its group.
CommandEnd runBoundedCommand(const core::Text& commandLine, std::string_view input, std::chrono::milliseconds bound,
                             std::chrono::milliseconds grace = std::chrono::seconds{2});

}  // namespace csrc::platform::posix
