#pragma once

// The command line of a sweep: what to check, how, and how to report it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/text.hpp"

namespace csrc::sweep {

inline constexpr int defaultJobs = 4;
// The browser engine opens at most this many connections to one host: with
// more pages at once, their list requests wait for each other, past the
// settle delay, and lists that are there read as missing.
inline constexpr int maximumJobs = 6;
inline constexpr std::string_view defaultSettleText = "1";

inline constexpr std::string_view usageText =
    "usage: csrc-monitor --check-all [--json] [--settle TEXT] [--jobs N] [--region NAME]... [--notify]\n"
    "       csrc-monitor --help | --version\n";

struct SweepOptions {
    bool json = false;
    bool notify = false;
    // The delay between the clean-up and the date query, as 编辑框1 reads it.
    std::int32_t settleMilliseconds = 1000;
    int jobs = defaultJobs;
    // Indices into the region directory, in directory order, each once; all
    // of them when no region was named.
    std::vector<std::size_t> regions;
};

struct ParsedCommand {
    enum class Action { sweep, help, version, usageError };
    Action action = Action::usageError;
    SweepOptions options;
    Text error;  // usageError only: one line naming the problem, no newline
};

// The arguments after the program's name.
ParsedCommand parseCommand(std::span<const std::string_view> arguments);

// The lines of --help on --jobs, each ending in a newline.
Text jobsOptionHelp();

}  // namespace csrc::sweep
