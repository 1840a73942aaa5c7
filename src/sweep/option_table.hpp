// SPDX-License-Identifier: MIT
#pragma once

// The options of a sweep, each described once: the parser, the usage line,
// the help, the manual pages' synopsis and options and the shell completion
// are all made from this table. The texts are English, translated where they
// are shown.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "check/region_directory.hpp"
#include "core/translation.hpp"

namespace csrc::sweep {

enum class OptionId { checkAll, json, settle, jobs, region, notify, newOnly, stateDir, exec, atom, help, version };

// What the shell completes as an option's value.
enum class ValueCompletion { none, regionName, jobCount, folder, file };

struct OptionSpec {
    OptionId id;
    std::string_view shortName;  // "-a", or empty
    std::string_view longName;   // "--check-all"
    std::string_view valueName;  // "N" for an option that takes a value; empty for a flag
    // The help's description; "\n" starts a further line. {jobs-max},
    // {jobs-default}, {settle-default} and {json-fields} stand for those values.
    std::string_view description;
    bool repeatable = false;
    ValueCompletion completion = ValueCompletion::none;
};

inline constexpr int defaultJobs = 4;
// The browser engine opens at most this many connections to one host: with
// more pages at once, their list requests wait for each other, past the
// settle delay, and lists that are there read as missing.
inline constexpr int connectionsPerSite = 6;
// And never more pages than regions.
inline constexpr int maximumJobs = std::min(connectionsPerSite, static_cast<int>(check::regionDirectory.size()));

inline constexpr std::array<OptionSpec, 12> optionTable{{
    {OptionId::checkAll, "-a", "--check-all", "",
     core::translatable("check every region (or those named by --region)")},
    {OptionId::json, "", "--json", "",
     core::translatable("one JSON object per region and line instead of the table, with\n"
                        "the fields {json-fields}")},
    {OptionId::settle, "", "--settle", core::translatable("TEXT"),
     core::translatable("seconds to wait after the page has loaded: a number, not\n"
                        "negative, in ASCII or full-width digits (default {settle-default})")},
    {OptionId::jobs, "", "--jobs", "N",
     core::translatable("pages checked at once, 1 to {jobs-max} (default {jobs-default}): the browser\n"
                        "engine opens at most {jobs-max} connections to the site, and more\n"
                        "pages would make their lists wait past the settle delay"),
     false, ValueCompletion::jobCount},
    {OptionId::region, "", "--region", core::translatable("NAME"),
     core::translatable("check only this region, as named in the drop-down; repeatable"), true,
     ValueCompletion::regionName},
    {OptionId::notify, "", "--notify", "",
     core::translatable("tell the desktop when a region has an update today (with\n"
                        "--new: the region and title of each new entry)")},
    {OptionId::newOnly, "", "--new", "",
     core::translatable("report the entries no run has seen before, whatever their\n"
                        "date; the first run for a region records its entries and\n"
                        "reports only those dated today")},
    {OptionId::stateDir, "", "--state-dir", core::translatable("DIR"),
     core::translatable("keep the memory of seen entries in DIR (default\n"
                        "$XDG_STATE_HOME/csrc-monitor, else ~/.local/state/csrc-monitor)"),
     false, ValueCompletion::folder},
    {OptionId::exec, "", "--exec", core::translatable("COMMAND"),
     core::translatable("run COMMAND with /bin/sh once when the run reports something,\n"
                        "the run's JSON lines on its standard input; bound to 30 s")},
    {OptionId::atom, "", "--atom", core::translatable("FILE"),
     core::translatable("write an Atom feed of the newest 200 entries seen to FILE"), false, ValueCompletion::file},
    {OptionId::help, "-h", "--help", "", core::translatable("show this help")},
    {OptionId::version, "", "--version", "", core::translatable("show the version")},
}};

}  // namespace csrc::sweep
