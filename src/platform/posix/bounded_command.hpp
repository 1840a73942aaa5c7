// SPDX-License-Identifier: MIT
#pragma once

// A command line of the user's, or a program given its arguments one by one,
// run once with a bound on its time. Its input is given only on its standard
// input, so that no text from outside ever becomes part of a command line.

#include <chrono>
#include <cstddef>
#include <span>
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

struct ProgramRun {
    CommandEnd end;
    core::Text output;       // its standard output, up to the limit
    bool outputCut = false;  // it wrote more than the limit, and was ended for it
};

// Runs the program `arguments.front()` (a path, or a name looked up in PATH)
// with the rest as its arguments, no shell between, in a process group of its
// own, `input` on its standard input and this process's standard error as
// its own. Its standard output is kept up to `outputLimit` bytes; one byte
// more ends it as the bound does. The bound and the end of its group are
// runBoundedCommand's.
ProgramRun runBoundedProgram(std::span<const core::Text> arguments, std::string_view input,
                             std::chrono::milliseconds bound, std::size_t outputLimit,
                             std::chrono::milliseconds grace = std::chrono::seconds{2});

}  // namespace csrc::platform::posix
