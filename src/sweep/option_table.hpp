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

enum class OptionId {
    checkAll,
    backfill,
    search,
    json,
    csv,
    watch,
    details,
    settle,
    jobs,
    region,
    notify,
    newOnly,
    exec,
    atom,
    since,
    from,
    to,
    stateDir,
    archive,
    help,
    version
};

// What the shell completes as an option's value.
enum class ValueCompletion { none, regionName, jobCount, folder, file, date };

// The runs an option belongs to, as bits: the sweep (--check-all), the
// backfill (--backfill) and the search of the archive (--search). The option
// that names a run has that run's bit alone.
using RunModes = unsigned;
inline constexpr RunModes sweepRun = 1U;
inline constexpr RunModes backfillRun = 2U;
inline constexpr RunModes searchRun = 4U;
inline constexpr RunModes everyRun = sweepRun | backfillRun | searchRun;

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
    RunModes modes = 0;  // none: --help and --version, which stand alone
};

// The options that name a run, each the first of its usage line.
inline constexpr bool namesARun(OptionId id) {
    return id == OptionId::checkAll || id == OptionId::backfill || id == OptionId::search;
}

inline constexpr int defaultJobs = 4;
// The browser engine opens at most this many connections to one host: with
// more pages at once, their list requests wait for each other, past the
// settle delay, and lists that are there read as missing.
inline constexpr int connectionsPerSite = 6;
// And never more pages than regions.
inline constexpr int maximumJobs = std::min(connectionsPerSite, static_cast<int>(check::regionDirectory.size()));

// Decisions' detail pages: at most this many in a run, each load this long
// after the one before.
inline constexpr std::size_t decisionsPerRun = 100;
inline constexpr int detailSpacingSeconds = 3;

inline constexpr std::array<OptionSpec, 21> optionTable{{
    {OptionId::checkAll, "-a", "--check-all", "", core::translatable("check every region (or those named by --region)"),
     false, ValueCompletion::none, sweepRun},
    {OptionId::backfill, "", "--backfill", "",
     core::translatable("read the whole list of every region (or those named by --region)\n"
                        "into the archive, page by page, one region at a time and at\n"
                        "least 2 s apart; a later run goes on where one stopped"),
     false, ValueCompletion::none, backfillRun},
    {OptionId::search, "", "--search", core::translatable("TEXT"),
     core::translatable("search the archive's titles and decision numbers for TEXT,\n"
                        "newest first, as a table, or with --json or --csv one result a\n"
                        "line; an empty TEXT lists every entry the other options let through"),
     false, ValueCompletion::none, searchRun},
    {OptionId::json, "", "--json", "",
     core::translatable("one JSON object per region and line instead of the table, with\n"
                        "the fields {json-fields}"),
     false, ValueCompletion::none, sweepRun | searchRun},
    {OptionId::settle, "", "--settle", core::translatable("TEXT"),
     core::translatable("seconds to wait after the page has loaded: a number, not\n"
                        "negative, in ASCII or full-width digits (default {settle-default})"),
     false, ValueCompletion::none, sweepRun},
    {OptionId::jobs, "", "--jobs", "N",
     core::translatable("pages checked at once, 1 to {jobs-max} (default {jobs-default}): the browser\n"
                        "engine opens at most {jobs-max} connections to the site, and more\n"
                        "pages would make their lists wait past the settle delay"),
     false, ValueCompletion::jobCount, sweepRun},
    {OptionId::region, "", "--region", core::translatable("NAME"),
     core::translatable("only this region, as named in the drop-down; repeatable"), true, ValueCompletion::regionName,
     everyRun},
    {OptionId::notify, "", "--notify", "",
     core::translatable("tell the desktop when a region has an update today (with\n"
                        "--new: the region and title of each new entry)"),
     false, ValueCompletion::none, sweepRun},
    {OptionId::newOnly, "", "--new", "",
     core::translatable("report the entries no run has seen before, whatever their\n"
                        "date; the first run for a region records its entries and\n"
                        "reports only those dated today"),
     false, ValueCompletion::none, sweepRun},
    {OptionId::exec, "", "--exec", core::translatable("COMMAND"),
     core::translatable("run COMMAND with /bin/sh once when the run reports something,\n"
                        "the run's JSON lines on its standard input; bound to 30 s"),
     false, ValueCompletion::none, sweepRun},
    {OptionId::atom, "", "--atom", core::translatable("FILE"),
     core::translatable("write an Atom feed of the newest 200 entries seen to FILE"), false, ValueCompletion::file,
     sweepRun},
    {OptionId::csv, "", "--csv", "", core::translatable("the results as CSV (RFC 4180, UTF-8 with a byte-order mark)"),
     false, ValueCompletion::none, searchRun},
    {OptionId::watch, "", "--watch", core::translatable("FILE"),
     core::translatable("with --search '': for each name of FILE (one a line, UTF-8, #\n"
                        "starts a comment), the entries whose decisions' parties or\n"
                        "titles name it, with the party's role and measures, or that\n"
                        "none was found; with --check-all --new: the new entries whose\n"
                        "parties or titles name one, told first"),
     false, ValueCompletion::file, searchRun | sweepRun},
    {OptionId::details, "", "--details", "",
     core::translatable("with --backfill, or a sweep with --new or --atom: read the\n"
                        "decisions of archived entries never read too, newest first, as\n"
                        "many as one run reads ({details-max}), {details-spacing} s apart"),
     false, ValueCompletion::none, sweepRun | backfillRun},
    {OptionId::since, "", "--since", core::translatable("DATE"),
     core::translatable("stop reading a region's list at entries dated before DATE\n"
                        "(YYYY-MM-DD)"),
     false, ValueCompletion::date, backfillRun},
    {OptionId::from, "", "--from", core::translatable("DATE"),
     core::translatable("only entries dated DATE (YYYY-MM-DD) or later"), false, ValueCompletion::date, searchRun},
    {OptionId::to, "", "--to", core::translatable("DATE"),
     core::translatable("only entries dated DATE (YYYY-MM-DD) or earlier"), false, ValueCompletion::date, searchRun},
    {OptionId::stateDir, "", "--state-dir", core::translatable("DIR"),
     core::translatable("keep the archive, which holds the memory of seen entries, in\n"
                        "DIR instead of its default place (see --archive)"),
     false, ValueCompletion::folder, everyRun},
    {OptionId::archive, "", "--archive", core::translatable("FILE"),
     core::translatable("the archive's database file (default\n"
                        "$XDG_DATA_HOME/csrc-monitor/archive.sqlite3, else\n"
                        "~/.local/share/csrc-monitor/archive.sqlite3)"),
     false, ValueCompletion::file, everyRun},
    {OptionId::help, "-h", "--help", "", core::translatable("show this help")},
    {OptionId::version, "", "--version", "", core::translatable("show the version")},
}};

}  // namespace csrc::sweep
