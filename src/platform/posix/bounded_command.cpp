// SPDX-License-Identifier: MIT
#include "platform/posix/bounded_command.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/posix/unique_fd.hpp"

extern char** environ;

namespace csrc::platform::posix {

namespace {

using Clock = std::chrono::steady_clock;

// How often the child is looked at while it runs.
constexpr std::chrono::milliseconds pollStep{10};

core::Text reason(int error) { return std::error_code{error, std::generic_category()}.message(); }

// Owns the file actions for one spawn. Not copyable, since two owners would destroy the same
// actions twice.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

class SpawnAttributes {
public:
    SpawnAttributes() { posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
};

// SIGPIPE blocked on this thread while it writes to a child that may have
// closed its input; one raised meanwhile is taken back before the mask is.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        // The mask found here is kept both for the destructor and for the child, which must not
        // start with SIGPIPE blocked.
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~PipeSignalHeld() {
        sigset_t pending;
        sigemptyset(&pending);
        // If SIGPIPE was already blocked before, a pending one may belong to the surrounding code
        // and is left alone. The zero timeout keeps sigtimedwait from sleeping.
        if (!sigismember(&previous_, SIGPIPE) && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
            const timespec none{};
            sigtimedwait(&pipe_, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;
    const sigset_t& previous() const { return previous_; }

private:
    sigset_t pipe_{};
    sigset_t previous_{};
};

// How the child ended, once it has, left unreaped: while it is a zombie its
// process group cannot be taken by another process.
std::optional<CommandEnd> endedUnreaped(pid_t child) {
    // Zeroed because waitid with WNOHANG also succeeds when the child is still running, and si_pid
    // then stays 0.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
    if (info.si_pid != child) {
        return std::nullopt;
    }
    // si_status holds the exit code after a normal exit, and the signal number otherwise.
    if (info.si_code == CLD_EXITED) {
        return CommandEnd{CommandEnd::Kind::exited, info.si_status, {}};
    }
    return CommandEnd{CommandEnd::Kind::signalled, info.si_status, {}};
}

// The child's status once it has ended, else nothing.
std::optional<int> endedStatus(pid_t child, bool wait) {
    int status = 0;
    while (true) {
        const pid_t found = ::waitpid(child, &status, wait ? 0 : WNOHANG);
        if (found == child) {
            return status;
        }
        if (found < 0 && errno == EINTR) {
            continue;
        }
        // Still running, or no such child any more: endGroup may have reaped it already.
        return std::nullopt;
    }
}

// Asks the whole group to end, then looks every pollStep whether any member is left, and kills
// what remains after the grace time. The leader must not have been reaped before the call, or its
// group id could already belong to others. A grace of 0 leads straight to SIGKILL.
void endGroup(pid_t group, std::chrono::milliseconds grace) {
    ::kill(-group, SIGTERM);
    const auto deadline = Clock::now() + grace;
    while (Clock::now() < deadline) {
        // The group lives on while any member does, even after its leader.
        if (::kill(-group, 0) != 0) {
            return;
        }
        ::poll(nullptr, 0, static_cast<int>(pollStep.count()));
        // Reaping the leader lets the check above see an empty group.
        int status = 0;
        ::waitpid(group, &status, WNOHANG);
    }
    ::kill(-group, SIGKILL);
}

// What to start: the program, found through PATH or not, its arguments
// (ending in a null pointer), and whether its standard output is read here
// or goes to this process's standard error.
struct Launch {
    // Borrowed, like the argument pointers: the caller's strings must outlive run.
    const char* program = nullptr;
    bool searchPath = false;
    std::vector<char*> arguments;
    bool captureOutput = false;
    std::size_t outputLimit = 0;
};

// Reads what the pipe holds now into `output`, up to one byte past the
// limit; closes it once it has no writer left.
void readOutput(UniqueFd& from, core::Text& output, std::size_t limit) {
    std::array<char, 65'536> chunk{};
    while (output.size() <= limit) {
        const ssize_t got = ::read(from.get(), chunk.data(), chunk.size());
        if (got > 0) {
            // The one byte past the limit marks an overflow. With a limit of 10, 8 bytes held and
            // 5 read, 3 are added; the size of 11 then ends the loop and tells the caller that
            // output was cut.
            output.append(chunk.data(), std::min(static_cast<std::size_t>(got), limit + 1 - output.size()));
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            from.reset();
            return;
        } else if (errno == EAGAIN) {
            return;
        }
    }
}

// Starts the child as the leader of its own process group, then loops: has it ended, is the time
// up, can input be written or output read. Once the child has started, every way out goes through
// `ended`, which clears the group, reaps the child and collects the last output. Failures before
// that return notStarted.
ProgramRun run(Launch launch, std::string_view input, std::chrono::milliseconds bound,
               std::chrono::milliseconds grace) {
    std::array<int, 2> ends{};
    // Close-on-exec keeps these ends out of programs that other threads start meanwhile; the
    // copies dup2 makes in the child do not carry the flag.
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        return ProgramRun{CommandEnd{CommandEnd::Kind::notStarted, 0, "no pipe: " + reason(errno)}, {}, false};
    }
    UniqueFd readEnd{ends[0]};
    UniqueFd writeEnd{ends[1]};
    UniqueFd outputRead;
    UniqueFd outputWrite;
    if (launch.captureOutput) {
        if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
            return ProgramRun{CommandEnd{CommandEnd::Kind::notStarted, 0, "no pipe: " + reason(errno)}, {}, false};
        }
        outputRead.reset(ends[0]);
        outputWrite.reset(ends[1]);
    }

    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.get(), readEnd.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), launch.captureOutput ? outputWrite.get() : STDERR_FILENO,
                                     STDOUT_FILENO);
    // Actions run in the order added, so this must follow the dup2 calls, whose source descriptors
    // it closes.
    posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);

    // Made before the attributes, which pass its saved mask to the child, and kept until run
    // returns, so that it covers every write below.
    const PipeSignalHeld pipeSignal;
    SpawnAttributes attributes;
    posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Group 0 means a new group whose id is the child's own pid; endGroup relies on that when it
    // signals -child.
    posix_spawnattr_setpgroup(attributes.get(), 0);
    posix_spawnattr_setsigmask(attributes.get(), &pipeSignal.previous());
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec. Reset, so that the SIGTERM from endGroup takes
    // effect unless the program itself arranges otherwise.
    for (const int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) {
        sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigdefault(attributes.get(), &defaults);

    pid_t child = 0;
    const auto spawn = launch.searchPath ? posix_spawnp : posix_spawn;
    // The spawn functions return the error number and do not report it through errno.
    if (const int error =
            spawn(&child, launch.program, actions.get(), attributes.get(), launch.arguments.data(), environ);
        error != 0) {
        return ProgramRun{CommandEnd{CommandEnd::Kind::notStarted, 0,
                                     "could not start " + core::Text{launch.program} + ": " + reason(error)},
                          {},
                          false};
    }
    // The child holds its own copies. With these left open here, a write would not notice that the
    // child closed its input, and the output pipe would never report its end.
    readEnd.reset();
    outputWrite.reset();
    ::fcntl(writeEnd.get(), F_SETFL, O_NONBLOCK);
    if (outputRead) {
        ::fcntl(outputRead.get(), F_SETFL, O_NONBLOCK);
    }
    // With nothing to send, the child sees the end of its input at once.
    if (input.empty()) {
        writeEnd.reset();
    }

    ProgramRun ran;
    // Runs once at most, as it moves the result out. How the child ended is passed in, because the
    // status is gone after reaping.
    const auto ended = [&](CommandEnd end) {
        endGroup(child, grace);
        endedStatus(child, true);
        // Its group has ended: what the pipe still holds is all there is.
        if (outputRead && !ran.outputCut) {
            readOutput(outputRead, ran.output, launch.outputLimit);
            ran.outputCut = ran.output.size() > launch.outputLimit;
        }
        // Drops the marker byte, so the caller gets at most outputLimit bytes.
        if (ran.output.size() > launch.outputLimit) {
            ran.output.resize(launch.outputLimit);
        }
        ran.end = std::move(end);
        return std::move(ran);
    };
    const auto deadline = Clock::now() + bound;
    while (true) {
        // Looked at before the deadline, so a command found to have ended is reported by its own
        // end even if its time has just run out.
        if (std::optional<CommandEnd> end = endedUnreaped(child)) {
            // What the command left running in its group would hold this
            // process's standard error open after it ends: it ends with the
            // command.
            return ended(std::move(*end));
        }
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            return ended(CommandEnd{CommandEnd::Kind::timedOut, 0, {}});
        }
        // Between 1 and 10 ms: with 3 ms left it waits 3, and with 0.4 ms left the cast gives 0,
        // which is raised to 1 so that the loop does not spin.
        const int step = static_cast<int>(std::max<long>(
            1, std::min<long>(pollStep.count(), std::chrono::duration_cast<std::chrono::milliseconds>(left).count())));
        std::array<pollfd, 2> watched{pollfd{writeEnd.get(), POLLOUT, 0}, pollfd{outputRead.get(), POLLIN, 0}};
        // The child may run on after both pipes are done; only its end and the deadline are left
        // to watch.
        if (!writeEnd && !outputRead) {
            ::poll(nullptr, 0, step);
            continue;
        }
        if (::poll(watched.data(), watched.size(), step) <= 0) {
            continue;
        }
        if (writeEnd && watched[0].revents != 0) {
            if ((watched[0].revents & POLLOUT) != 0) {
                // The pipe may take only part. If it takes 65,536 of 100,000 bytes, the other
                // 34,464 wait for later rounds.
                const ssize_t written = ::write(writeEnd.get(), input.data(), input.size());
                if (written > 0) {
                    input.remove_prefix(static_cast<std::size_t>(written));
                } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
                    // The command closed its input without reading it all:
                    // its own affair.
                    input = {};
                }
            } else {
                input = {};
            }
            // Closing tells the child that its input is complete; without it, a command that reads
            // to the end would wait until the deadline.
            if (input.empty()) {
                writeEnd.reset();
            }
        }
        if (outputRead && watched[1].revents != 0) {
            readOutput(outputRead, ran.output, launch.outputLimit);
            // Output of exactly the limit is not cut. Beyond it the command is ended early and
            // reported as signalled; outputCut tells this from a signal of other origin.
            if (ran.output.size() > launch.outputLimit) {
                ran.outputCut = true;
                return ended(CommandEnd{CommandEnd::Kind::signalled, SIGTERM, {}});
            }
        }
    }
}

}  // namespace

// Hands the line to the shell, so quoting, pipes and variables in it work. Output is not captured,
// so only the end is returned.
CommandEnd runBoundedCommand(const core::Text& commandLine, std::string_view input, std::chrono::milliseconds bound,
                             std::chrono::milliseconds grace) {
    core::Text shell = "/bin/sh";
    core::Text option = "-c";
    core::Text line = commandLine;
    Launch launch;
    launch.program = "/bin/sh";
    launch.arguments = {shell.data(), option.data(), line.data(), nullptr};
    return run(std::move(launch), input, bound, grace).end;
}

ProgramRun runBoundedProgram(std::span<const core::Text> arguments, std::string_view input,
                             std::chrono::milliseconds bound, std::size_t outputLimit,
                             std::chrono::milliseconds grace) {
    if (arguments.empty()) {
        return ProgramRun{CommandEnd{CommandEnd::Kind::notStarted, 0, "no program named"}, {}, false};
    }
    // Copied because the argument array needs writable pointers. The copies stay in place,
    // unresized, until run returns, since Launch points into them.
    std::vector<core::Text> words{arguments.begin(), arguments.end()};
    Launch launch;
    launch.program = words.front().c_str();
    // "tool" is looked up in PATH; "./tool" is taken as a path.
    launch.searchPath = words.front().find('/') == core::Text::npos;
    for (core::Text& word : words) {
        launch.arguments.push_back(word.data());
    }
    launch.arguments.push_back(nullptr);
    launch.captureOutput = true;
    launch.outputLimit = outputLimit;
    return run(std::move(launch), input, bound, grace);
}

}  // namespace csrc::platform::posix
