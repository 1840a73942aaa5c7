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
inline constexpr int maximumJobs = 37;
inline constexpr std::string_view defaultSettleText = "1";

inline constexpr std::string_view usageText =
    "usage: csrc-monitor --check-all [--json] [--settle TEXT] [--jobs N] [--region NAME]... [--notify]\n"
    "                                [--new] [--state-dir DIR] [--exec COMMAND] [--atom FILE]\n"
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
    // Report the entries no run has seen before instead of those dated today.
    bool newOnly = false;
    Text stateDir;     // where the memory is kept; empty: the user's state folder
    Text execCommand;  // run when something is reported; empty: none
    Text atomFile;     // the feed to write; empty: none
    // Whether this run reads and writes the memory of seen entries.
    bool keepsMemory() const { return newOnly || !atomFile.empty(); }
};

struct ParsedCommand {
    enum class Action { sweep, help, version, usageError };
    Action action = Action::usageError;
    SweepOptions options;
    Text error;  // usageError only: one line naming the problem, no newline
};

// The arguments after the program's name.
ParsedCommand parseCommand(std::span<const std::string_view> arguments);

}  // namespace csrc::sweep
