// SPDX-License-Identifier: MIT
#pragma once

// The command line of a sweep: what to check, how, and how to report it; its
// usage line and help, made from the option table.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/text.hpp"
#include "sweep/exit_status.hpp"
#include "sweep/option_table.hpp"

namespace csrc::sweep {

struct SweepOptions {
    bool json = false;
    bool notify = false;
    // The delay between the clean-up and the date query, read as 编辑框1
    // reads its text; by default the settle box's own first text.
    std::int32_t settleMilliseconds = 0;
    int jobs = defaultJobs;
    // Indices into the region directory, in directory order, each once; all
    // of them when no region was named.
    std::vector<std::size_t> regions;
    // Report the entries no run has seen before instead of those dated today.
    bool newOnly = false;
    core::Text execCommand;  // run when something is reported; empty: none
    core::Text atomFile;     // the feed to write; empty: none
    // Where the archive is: the file --archive names, else archive.sqlite3 in
    // the folder --state-dir names, else in the user's data folder (empty:
    // not named).
    core::Text stateDir;
    core::Text archiveFile;
    // --backfill: stop at entries dated before this day (YYYY-MM-DD; empty: none).
    core::Text since;
    // --search: the text, the dates it spans (YYYY-MM-DD, each end
    // included; empty: open) and CSV instead of the table.
    core::Text searchText;
    core::Text from;
    core::Text to;
    bool csv = false;
    // --search '' --watch: the watch list to screen the archive against;
    // --check-all --watch: the one the news is screened against
    // (empty: none).
    core::Text watchFile;
    // --details: the decisions of archived entries never read are read too.
    bool details = false;
    // Whether this sweep reads and writes the seen entries.
    bool keepsSeenEntries() const { return newOnly || !atomFile.empty(); }
};

struct ParsedCommand {
    enum class Action { sweep, backfill, search, help, version, usageError };
    Action action = Action::usageError;
    SweepOptions options;
    core::Text error;  // usageError only: one line naming the problem, no newline
};

// The arguments after the program's name.
ParsedCommand parseCommand(std::span<const std::string_view> arguments);

// An option's description in the user's language, with the values of the
// table's placeholders filled in and the JSON fields named by fieldList; "\n"
// where the text breaks its lines.
core::Text optionDescription(const OptionSpec& option, std::string_view fieldList);

// The fields of a JSON line in one line: "index, region, …, newEntries (with --new)".
core::Text jsonFieldNames();

// "usage: csrc-monitor", then "csrc-monitor --check-all [--json] …" and
// "csrc-monitor --help | --version", every line ending in a newline.
core::Text usageText();

// The usage, what a sweep does, every option and the exit statuses.
core::Text helpText();

}  // namespace csrc::sweep
