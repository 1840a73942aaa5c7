// SPDX-License-Identifier: MIT
#pragma once

// The options of a sweep, each described once: the parser, the usage line
// and the help are all made from this table (and the manual pages and the
// shell completion are held to the help).

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "check/region_directory.hpp"

namespace csrc::sweep {

enum class OptionId { checkAll, json, settle, jobs, region, notify, newOnly, stateDir, exec, atom, help, version };

struct OptionSpec {
    OptionId id;
    std::string_view shortName;  // "-a", or empty
    std::string_view longName;   // "--check-all"
    std::string_view valueName;  // "N" for an option that takes a value; empty for a flag
    // The help's description; "\n" starts a further line. {jobs-max},
    // {jobs-default} and {settle-default} stand for those values.
    std::string_view description;
    bool repeatable = false;
};

inline constexpr int defaultJobs = 4;
// The browser engine opens at most this many connections to one host: with
// more pages at once, their list requests wait for each other, past the
// settle delay, and lists that are there read as missing.
inline constexpr int connectionsPerSite = 6;
// And never more pages than regions.
inline constexpr int maximumJobs = std::min(connectionsPerSite, static_cast<int>(check::regionDirectory.size()));

inline constexpr std::array<OptionSpec, 12> optionTable{{
    {OptionId::checkAll, "-a", "--check-all", "", "check every region (or those named by --region)"},
    {OptionId::json, "", "--json", "", "one JSON object per region and line instead of the table"},
    {OptionId::settle, "", "--settle", "TEXT",
     "seconds to wait after the page has loaded: a number, not\n"
     "negative, in ASCII or full-width digits (default {settle-default})"},
    {OptionId::jobs, "", "--jobs", "N",
     "pages checked at once, 1 to {jobs-max} (default {jobs-default}): the browser\n"
     "engine opens at most {jobs-max} connections to the site, and more\n"
     "pages would make their lists wait past the settle delay"},
    {OptionId::region, "", "--region", "NAME", "check only this region, as named in the drop-down; repeatable", true},
    {OptionId::notify, "", "--notify", "",
     "tell the desktop when a region has an update today (with\n--new: the region and title of each new entry)"},
    {OptionId::newOnly, "", "--new", "",
     "report the entries no run has seen before, whatever their\ndate; the first run for a region only records its "
     "entries"},
    {OptionId::stateDir, "", "--state-dir", "DIR",
     "keep the memory of seen entries in DIR (default\n$XDG_STATE_HOME/csrc-monitor, else "
     "~/.local/state/csrc-monitor)"},
    {OptionId::exec, "", "--exec", "COMMAND",
     "run COMMAND with /bin/sh once when the run reports something,\nthe run's JSON lines on its standard input; bound "
     "to 30 s"},
    {OptionId::atom, "", "--atom", "FILE", "write an Atom feed of the newest 200 entries seen to FILE"},
    {OptionId::help, "-h", "--help", "", "show this help"},
    {OptionId::version, "", "--version", "", "show the version"},
}};

}  // namespace csrc::sweep
