// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "sweep/display_width.hpp"
#include "sweep/json_fields.hpp"
#include "sweep/sweep_options.hpp"

namespace csrc::sweep {
namespace {

using Action = ParsedCommand::Action;

// Checks the command line from both ends: what parseCommand makes of the arguments, and what
// usageText and helpText tell the user about them. Three parameterized suites feed argument lists
// to the parser, for accepted commands, rejected ones and the options around remembered entries,
// and compare the action, the options or a part of the error. Plain tests cover the backfill and
// search runs, then hold the usage and help texts against the option table, the JSON field list
// and the range the parser accepts. This helper gives the region selection expected when no region
// is named, indexes 0 to 36.
std::vector<std::size_t> allRegions() {
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < 37; ++i) {
        all.push_back(i);
    }
    return all;
}

// The defaults are what a bare --check-all must yield, so a row spells out only what its options
// change. Rows are filled by position: to set the jobs, a row must also write out json, notify and
// the settle time before it.
struct AcceptedCase {
    // Without the program's name: the first element is already an option.
    std::vector<std::string_view> arguments;
    Action action;
    bool json = false;
    bool notify = false;
    // A whole number of milliseconds, though the option is given in seconds: "１.５" becomes 1500.
    std::int32_t settleMilliseconds = 1000;
    int jobs = 4;
    std::vector<std::size_t> regions = allRegions();
};

// The brackets make an empty argument or a trailing space visible in the name of a failing case.
void PrintTo(const AcceptedCase& c, std::ostream* out) {
    for (const std::string_view argument : c.arguments) {
        *out << '[' << argument << "] ";
    }
}

class AcceptedCommandTest : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedCommandTest, ReadsTheOptions) {
    const AcceptedCase& expected = GetParam();
    const ParsedCommand parsed = parseCommand(expected.arguments);
    // An assertion, because comparing options after a failed parse would only bury the parser's
    // own message, which is printed here.
    ASSERT_EQ(parsed.action, expected.action) << parsed.error;
    EXPECT_EQ(parsed.error, "");
    // Help and version carry no options worth comparing; the row's defaults would say nothing
    // about them.
    if (expected.action != Action::sweep) {
        return;
    }
    EXPECT_EQ(parsed.options.json, expected.json);
    EXPECT_EQ(parsed.options.notify, expected.notify);
    EXPECT_EQ(parsed.options.settleMilliseconds, expected.settleMilliseconds);
    EXPECT_EQ(parsed.options.jobs, expected.jobs);
    EXPECT_EQ(parsed.options.regions, expected.regions);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, AcceptedCommandTest,
    ::testing::Values(
        AcceptedCase{{"--check-all"}, Action::sweep}, AcceptedCase{{"-a"}, Action::sweep},
        AcceptedCase{{"-a", "--json", "--notify"}, Action::sweep, true, true},
        // The settle text is read as the window's box reads it.
        AcceptedCase{{"-a", "--settle", "１.５"}, Action::sweep, false, false, 1500},
        AcceptedCase{{"-a", "--settle=0"}, Action::sweep, false, false, 0},
        AcceptedCase{{"-a", "--settle", "２"}, Action::sweep, false, false, 2000},
        AcceptedCase{{"-a", "--settle", "2.0009"}, Action::sweep, false, false, 2000},
        AcceptedCase{{"-a", "--settle", ".5"}, Action::sweep, false, false, 500},
        AcceptedCase{{"-a", "--settle", "3."}, Action::sweep, false, false, 3000},
        AcceptedCase{{"--settle", "2", "-a"}, Action::sweep, false, false, 2000},
        AcceptedCase{{"-a", "--jobs", "1"}, Action::sweep, false, false, 1000, 1},
        AcceptedCase{{"-a", "--jobs=6"}, Action::sweep, false, false, 1000, 6},
        AcceptedCase{{"-a", "--jobs", "5", "--jobs", "2"}, Action::sweep, false, false, 1000, 2},
        // Named regions are checked in directory order, each once.
        AcceptedCase{{"-a", "--region", "上海", "--region", "北京"}, Action::sweep, false, false, 1000, 4, {1, 9}},
        AcceptedCase{{"-a", "--region=青岛", "--region", "青岛"}, Action::sweep, false, false, 1000, 4, {36}},
        AcceptedCase{{"-a", "--region", "证监会总站"}, Action::sweep, false, false, 1000, 4, {0}},
        AcceptedCase{{"--help"}, Action::help}, AcceptedCase{{"--version"}, Action::version},
        AcceptedCase{{"-a", "--help"}, Action::help}));

TEST(DetailsOption, AsksTheBackfillAndTheSweepsThatKeepTheArchiveForTheDecisionsNeverRead) {
    // Only the first list names its type. The loop's element type is deduced from it, which lets
    // the other two be bare braces.
    for (const std::vector<std::string_view>& arguments : {std::vector<std::string_view>{"--backfill", "--details"},
                                                           {"-a", "--new", "--details"},
                                                           {"-a", "--atom", "feed.xml", "--details"}}) {
        const ParsedCommand parsed = parseCommand(arguments);
        EXPECT_EQ(parsed.error, "");
        EXPECT_TRUE(parsed.options.details) << arguments.front();
    }
    // The option is off unless asked for, so an ordinary backfill does not read the decisions.
    const std::vector<std::string_view> plain{"--backfill"};
    EXPECT_FALSE(parseCommand(plain).options.details);
}

struct RejectedCase {
    std::vector<std::string_view> arguments;
    // Looked for anywhere in the message, not compared with all of it. A row can name just the
    // quoted value, such as "\"7\"", and leave the rest of the wording free to change.
    std::string_view errorNames;  // the error names this
};

void PrintTo(const RejectedCase& c, std::ostream* out) {
    for (const std::string_view argument : c.arguments) {
        *out << '[' << argument << "] ";
    }
}

class RejectedCommandTest : public ::testing::TestWithParam<RejectedCase> {};

// The action alone would not be enough: a command can be refused for the wrong reason. The message
// has to name the row's problem, and has to stay on a single line.
TEST_P(RejectedCommandTest, NamesTheProblemOnOneLine) {
    const ParsedCommand parsed = parseCommand(GetParam().arguments);
    EXPECT_EQ(parsed.action, Action::usageError);
    EXPECT_NE(parsed.error.find(GetParam().errorNames), core::Text::npos) << parsed.error;
    EXPECT_EQ(parsed.error.find('\n'), core::Text::npos) << parsed.error;
}

// Some rows sit on a limit or on a conflict of rules. 2147484 seconds would be 2147484000
// milliseconds, just over the 2147483647 that a 32-bit count holds. The full-width digits accepted
// for a settle time are refused in a date. An empty text is valid for --search, so the row with
// --jobs after it fails on --jobs. An option that no run accepts is an error even beside -h, and
// an option given without a run gets a message that names --check-all.
INSTANTIATE_TEST_SUITE_P(
    Commands, RejectedCommandTest,
    ::testing::Values(
        RejectedCase{{"--bogus"}, "unknown option: --bogus"}, RejectedCase{{"-a", "-x"}, "unknown option: -x"},
        RejectedCase{{"-a", "--check-all=yes"}, "--check-all takes no value"},
        RejectedCase{{"-a", "--jobs"}, "--jobs needs a value"},
        RejectedCase{{"-a", "--settle"}, "--settle needs a value"},
        RejectedCase{{"-a", "--region"}, "--region needs a value"}, RejectedCase{{"-a", "--jobs", "0"}, "\"0\""},
        RejectedCase{{"-a", "--jobs", "7"}, "\"7\""}, RejectedCase{{"-a", "--jobs", "37"}, "from 1 to 6, not \"37\""},
        RejectedCase{{"-a", "--jobs", "-1"}, "\"-1\""}, RejectedCase{{"-a", "--jobs", "4x"}, "\"4x\""},
        RejectedCase{{"-a", "--jobs", ""}, "from 1 to 6"},
        RejectedCase{{"-a", "--jobs", "99999999999999999999"}, "from 1 to 6"},
        RejectedCase{{"-a", "--region", "火星"}, "unknown region: \"火星\""},
        // Names are exact, as in the drop-down.
        RejectedCase{{"-a", "--region", "上海 "}, "unknown region"},
        RejectedCase{{"-a", "--region", "shanghai"}, "unknown region"}, RejectedCase{{"--json"}, "--check-all"},
        RejectedCase{{"--region", "上海"}, "--check-all"}, RejectedCase{{"-h", "--bogus"}, "unknown option: --bogus"},
        RejectedCase{{"-a", "--new=yes"}, "--new takes no value"},
        RejectedCase{{"-a", "--exec"}, "--exec needs a value"}, RejectedCase{{"-a", "--atom"}, "--atom needs a value"},
        RejectedCase{{"-a", "--new", "--exec", ""}, "--exec needs a value that is not empty"},
        RejectedCase{{"-a", "--atom="}, "--atom needs a value that is not empty"},
        RejectedCase{{"-a", "--new", "--state-dir", ""}, "--state-dir needs a value that is not empty"},
        RejectedCase{{"-a", "--state-dir", "/tmp/s"}, "neither was given"},
        // A settle value is a number of seconds that is not negative, and nothing more.
        RejectedCase{{"-a", "--settle", "abc"}, "--settle must be a number of seconds that is not negative"},
        RejectedCase{{"-a", "--settle=-3"}, "not \"-3\""}, RejectedCase{{"-a", "--settle", ""}, "not \"\""},
        RejectedCase{{"-a", "--settle", "3s"}, "not \"3s\""}, RejectedCase{{"-a", "--settle", " 1"}, "not \" 1\""},
        RejectedCase{{"-a", "--settle", "1 "}, "not \"1 \""},
        RejectedCase{{"-a", "--settle", "1.2.3"}, "not \"1.2.3\""},
        RejectedCase{{"-a", "--settle", "1e1"}, "not \"1e1\""}, RejectedCase{{"-a", "--settle", "."}, "not \".\""},
        RejectedCase{{"-a", "--settle", "+1"}, "not \"+1\""}, RejectedCase{{"-a", "--settle", "－１"}, "not \"－１\""},
        RejectedCase{{"-a", "--settle", "2147484"}, "not \"2147484\""},
        // The archive's runs: one run a command, each option with its run, real dates.
        RejectedCase{{"-a", "--backfill"}, "--check-all and --backfill are runs of their own"},
        RejectedCase{{"--search", "x", "--backfill"}, "--search and --backfill are runs of their own"},
        RejectedCase{{"--backfill", "--notify"}, "option --notify is not for --backfill"},
        RejectedCase{{"--search", "", "--jobs", "2"}, "option --jobs is not for --search"},
        RejectedCase{{"-a", "--csv"}, "option --csv is not for --check-all"},
        RejectedCase{{"-a", "--since", "2026-01-01"}, "option --since is not for --check-all"},
        RejectedCase{{"--backfill", "--from", "2026-01-01"}, "option --from is not for --backfill"},
        RejectedCase{{"--search", "x", "--json", "--csv"}, "--json and --csv"},
        RejectedCase{{"--backfill", "--since", "2026-02-30"}, "--since must be a date, YYYY-MM-DD, not \"2026-02-30\""},
        RejectedCase{{"--search", "x", "--from", "2026-1-5"}, "not \"2026-1-5\""},
        RejectedCase{{"--search", "x", "--to", "２０２６-01-05"}, "--to must be a date"},
        RejectedCase{{"--search", "x", "--from", "2026-12-19", "--to", "2026-01-01"},
                     "--from 2026-12-19 is after --to 2026-01-01"},
        RejectedCase{{"--search"}, "--search needs a value"},
        // A watch list screens the whole archive, for a search alone.
        RejectedCase{{"--search", "x", "--watch", "w.txt"}, "--watch screens the whole archive"},
        RejectedCase{{"-a", "--watch", "w.txt"}, "--watch on a sweep screens its new entries: give it with --new"},
        RejectedCase{{"--backfill", "--watch", "w.txt"}, "option --watch is not for --backfill"},
        // Decisions are read into the archive, which a plain sweep does not keep.
        RejectedCase{{"-a", "--details"}, "--details reads decisions into the archive"},
        RejectedCase{{"--search", "x", "--details"}, "option --details is not for --search"},
        RejectedCase{{"--search", "", "--watch="}, "--watch needs a value that is not empty"},
        RejectedCase{{"--backfill", "--archive", ""}, "--archive needs a value that is not empty"},
        RejectedCase{{"-a", "--archive", "a.sqlite3"}, "--archive is for the memory of --new and --atom"}));

// The accepted side of the rules whose refusals are listed above: each command here combines
// options that belong to its run.
TEST(ArchiveRuns, ReadTheirOwnOptions) {
    const ParsedCommand backfill = parseCommand(std::vector<std::string_view>{
        "--backfill", "--region", "上海", "--since", "2025-01-01", "--state-dir", "/srv/s"});
    ASSERT_EQ(backfill.action, Action::backfill) << backfill.error;
    // Naming one region replaces the default of all 37.
    EXPECT_EQ(backfill.options.regions, std::vector<std::size_t>{9});
    EXPECT_EQ(backfill.options.since, "2025-01-01");
    EXPECT_EQ(backfill.options.stateDir, "/srv/s");

    // --from and --to may be the same day, since only a start after the end is refused, and 29
    // February is a real date in 2024. The archive's name contains a space and stays one argument.
    const ParsedCommand search = parseCommand(std::vector<std::string_view>{
        "--search", "", "--csv", "--from", "2024-02-29", "--to=2024-02-29", "--archive", "/a b.sqlite3"});
    ASSERT_EQ(search.action, Action::search) << search.error;
    // --search is the exception among the options with text values: --exec, --atom, --state-dir,
    // --archive and --watch refuse an empty one.
    EXPECT_EQ(search.options.searchText, "") << "an empty text lists everything the filters let through";
    EXPECT_TRUE(search.options.csv);
    EXPECT_EQ(search.options.from, "2024-02-29");
    EXPECT_EQ(search.options.to, "2024-02-29");
    EXPECT_EQ(search.options.archiveFile, "/a b.sqlite3");
    EXPECT_EQ(search.options.regions, allRegions());
    EXPECT_EQ(search.options.watchFile, "") << "no watch list unless one is named";

    // A watch list is accepted with an empty search text only; "--search x --watch w.txt" is
    // refused above because the list screens the whole archive.
    const ParsedCommand screening =
        parseCommand(std::vector<std::string_view>{"--search", "", "--watch", "客户 名单.txt", "--json"});
    ASSERT_EQ(screening.action, Action::search) << screening.error;
    EXPECT_EQ(screening.options.watchFile, "客户 名单.txt");
    EXPECT_TRUE(screening.options.json);

    // --archive and --watch are both refused on a plain sweep; it is --new that makes them valid
    // here.
    const ParsedCommand sweep = parseCommand(
        std::vector<std::string_view>{"-a", "--new", "--archive", "a.sqlite3", "--json", "--watch", "客户.txt"});
    ASSERT_EQ(sweep.action, Action::sweep) << sweep.error;
    EXPECT_EQ(sweep.options.archiveFile, "a.sqlite3");
    EXPECT_EQ(sweep.options.watchFile, "客户.txt") << "a sweep screens its news";
}

// Ties the usage text to the parser: an option that a run refuses must not be shown on that run's
// line, and one that it reads should be.
TEST(ArchiveRuns, HaveAUsageLineEachWithTheirOptions) {
    const core::Text usage = usageText();
    const auto lineOf = [&usage](std::string_view run) {
        const std::size_t at = usage.find("csrc-monitor " + core::Text{run});
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a lambda that returns text.
        EXPECT_NE(at, core::Text::npos) << usage;
        // A run's line goes on until the next run's.
        const std::size_t next = usage.find("csrc-monitor -", at + 1);
        // The part may span several printed lines. For the last run next is npos, and substr then
        // simply stops at the end of the text.
        return usage.substr(at, next - at);
    };
    const core::Text backfill = lineOf("--backfill");
    EXPECT_NE(backfill.find("[--since DATE]"), core::Text::npos) << backfill;
    // The parser refuses --notify for a backfill, so its usage must not offer it.
    EXPECT_EQ(backfill.find("--notify"), core::Text::npos) << backfill;
    const core::Text search = lineOf("--search TEXT");
    EXPECT_NE(search.find("[--csv]"), core::Text::npos) << search;
    EXPECT_NE(search.find("[--watch FILE]"), core::Text::npos) << search;
    EXPECT_NE(search.find("[--region NAME]..."), core::Text::npos) << search;
    EXPECT_EQ(lineOf("--check-all").find("--since"), core::Text::npos);
}

// No defaults here, unlike AcceptedCase: each row states every field, so the options expected to
// stay empty are checked as well.
struct SeenEntriesOptionsCase {
    std::vector<std::string_view> arguments;
    bool newOnly;
    std::string_view stateDir;
    std::string_view execCommand;
    std::string_view atomFile;
    // Derived from the other options, not given by one of its own: true with --new or with --atom,
    // false for --exec alone.
    bool keepsSeenEntries;
};

void PrintTo(const SeenEntriesOptionsCase& c, std::ostream* out) {
    for (const std::string_view argument : c.arguments) {
        *out << '[' << argument << "] ";
    }
}

class SeenEntriesOptionsTest : public ::testing::TestWithParam<SeenEntriesOptionsCase> {};

// The row's texts must come back unchanged, spaces, quotes and pipe included, because the command
// given to --exec is one argument and is not split up by the parser.
TEST_P(SeenEntriesOptionsTest, ReadsWhatToRememberAndWhereToDeliver) {
    const SeenEntriesOptionsCase& expected = GetParam();
    const ParsedCommand parsed = parseCommand(expected.arguments);
    ASSERT_EQ(parsed.action, Action::sweep) << parsed.error;
    EXPECT_EQ(parsed.options.newOnly, expected.newOnly);
    EXPECT_EQ(parsed.options.stateDir, expected.stateDir);
    EXPECT_EQ(parsed.options.execCommand, expected.execCommand);
    EXPECT_EQ(parsed.options.atomFile, expected.atomFile);
    EXPECT_EQ(parsed.options.keepsSeenEntries(), expected.keepsSeenEntries);
}

// newOnly and keepsSeenEntries are separate facts. With --atom=feed.xml and no --new, the sweep is
// not limited to new entries but still needs the memory, which is also why --state-dir is accepted
// there and refused on a plain sweep.
INSTANTIATE_TEST_SUITE_P(
    Commands, SeenEntriesOptionsTest,
    ::testing::Values(SeenEntriesOptionsCase{{"-a"}, false, "", "", "", false},
                      SeenEntriesOptionsCase{{"-a", "--new"}, true, "", "", "", true},
                      SeenEntriesOptionsCase{
                          {"-a", "--new", "--state-dir", "/srv/team state"}, true, "/srv/team state", "", "", true},
                      SeenEntriesOptionsCase{
                          {"-a", "--atom=feed.xml", "--state-dir=s"}, false, "s", "", "feed.xml", true},
                      // The command line is kept exactly as the user wrote it.
                      SeenEntriesOptionsCase{{"-a", "--new", "--exec", "post-to-chat --room 'a b' | tee log"},
                                             true,
                                             "",
                                             "post-to-chat --room 'a b' | tee log",
                                             "",
                                             true},
                      // Without --new, --exec runs when a region is dated today.
                      SeenEntriesOptionsCase{{"-a", "--exec", "true"}, false, "", "true", "", false}));

TEST(SweepCommand, AMissingValueIsNotTakenFromTheNextOption) {
    // "--jobs --json": --json is the value, and not a number.
    const ParsedCommand parsed = parseCommand(std::vector<std::string_view>{"-a", "--jobs", "--json"});
    // An option that needs a value takes the next argument whatever it looks like. --json is
    // therefore used up as the number of jobs and fails as one, instead of leaving --jobs without
    // a value.
    EXPECT_EQ(parsed.action, Action::usageError);
    EXPECT_NE(parsed.error.find("\"--json\""), core::Text::npos) << parsed.error;
}

// Goes through the parser's own table, so an option added there without a place in both texts
// fails here.
TEST(SweepCommand, UsageAndHelpNameEveryOptionOfTheTable) {
    const core::Text usage = usageText();
    const core::Text help = helpText();
    EXPECT_TRUE(help.starts_with(usage));
    for (const OptionSpec& option : optionTable) {
        EXPECT_NE(usage.find(option.longName), core::Text::npos) << option.longName;
        // Each option's line of the help starts with its names.
        const core::Text line = (option.shortName.empty() ? "      " : "  " + core::Text{option.shortName} + ", ") +
                                core::Text{option.longName};
        EXPECT_NE(help.find("\n" + line), core::Text::npos) << line;
    }
    // A brace left in the help would be a placeholder that was never replaced, for example by a
    // default or a limit.
    EXPECT_EQ(help.find('{'), core::Text::npos) << "every placeholder filled";
    // Walks the text newline by newline; end - start is the line's length without its newline.
    // Whatever follows the last newline is not measured, so the text has to end with one.
    for (std::size_t start = 0, end = usage.find('\n'); end != core::Text::npos;
         start = end + 1, end = usage.find('\n', start)) {
        // Counts bytes, which equals columns only as long as the usage is plain ASCII; the help
        // below is measured by display width instead.
        EXPECT_LE(end - start, 100U) << usage.substr(start, end - start);
    }
}

// The window mode comes first: the program with no arguments opens its window.
TEST(SweepCommand, UsageShowsTheWindowFirstAndHelpNamesEveryJsonField) {
    const core::Text usage = usageText();
    EXPECT_TRUE(usage.starts_with("usage: csrc-monitor\n       csrc-monitor --check-all ")) << usage;
    EXPECT_TRUE(usage.ends_with("\n       csrc-monitor --help | --version\n")) << usage;
    const core::Text help = helpText();
    const std::size_t json = help.find("\n      --json ");
    // Cuts out the description of --json alone, so that a field name occurring elsewhere in the
    // help does not count. The cut ends at --settle, so the help has to list that option after
    // --json.
    const core::Text jsonLines = help.substr(json, help.find("\n      --settle", json) - json);
    for (const JsonField& field : jsonFields) {
        // The space before the name and the comma or the note after it make this a match of the
        // whole name: a field whose name is only part of a longer one is not taken as found.
        // Fields that exist only with --new must say so.
        EXPECT_NE(jsonLines.find(" " + core::Text{field.name} + (field.newOnly ? " (with --new)" : ",")),
                  core::Text::npos)
            << field.name << " in " << jsonLines;
    }
    for (std::size_t start = 0, end = help.find('\n'); end != core::Text::npos;
         start = end + 1, end = help.find('\n', start)) {
        // Measured in columns, because a Chinese character takes three bytes in UTF-8 but two
        // columns on a terminal; a byte count would refuse lines that fit.
        EXPECT_LE(displayWidth(help.substr(start, end - start)), 100U) << help.substr(start, end - start);
    }
}

// The help tells the range that the parser keeps to, and why it ends there.
TEST(SweepCommand, HelpOnJobsNamesTheRangeTheParserAccepts) {
    const core::Text help = helpText();
    // The inner search skips ahead to --jobs, so that a range given for something earlier in the
    // help is not picked up.
    const std::size_t range = help.find("1 to ", help.find("--jobs N"));
    // Must hold before the next line, which computes a position from range.
    ASSERT_NE(range, core::Text::npos) << help;
    // Adding 5 steps over "1 to ", and stoi stops at the first character that is not a digit.
    const int most = std::stoi(help.substr(range + 5));
    // The argument list holds a view of value, not a copy, so value has to live until the parse is
    // done.
    const auto jobs = [](int n) {
        const core::Text value = std::to_string(n);
        return parseCommand(std::vector<std::string_view>{"-a", "--jobs", value});
    };
    // Tries both sides of the limit that the help names. If it says 6, then 6 must be accepted and
    // kept, and 7 refused, so neither text nor parser can change alone.
    EXPECT_EQ(jobs(most).action, Action::sweep);
    EXPECT_EQ(jobs(most).options.jobs, most);
    EXPECT_EQ(jobs(most + 1).action, Action::usageError);
    EXPECT_NE(help.find("connections"), core::Text::npos) << "the help says why: " << help;
}

// The expected 1000 is written out here, and also as a default in AcceptedCase; a new default
// settle time has to be changed in both places.
TEST(SweepCommand, TheSettleDefaultIsTheWindowsBoxText) {
    EXPECT_EQ(parseCommand(std::vector<std::string_view>{"-a"}).options.settleMilliseconds, 1000);
}

}  // namespace
}  // namespace csrc::sweep
