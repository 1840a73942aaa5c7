// SPDX-License-Identifier: MIT
#include "sweep/sweep_options.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <limits>
#include <optional>
#include <vector>

#include "check/region_directory.hpp"
#include "check/settle_delay.hpp"
#include "core/gbk_text.hpp"
#include "core/main_window_description.hpp"
#include "core/translation.hpp"
#include "sweep/display_width.hpp"
#include "sweep/json_fields.hpp"

namespace csrc::sweep {

namespace {

// Turns the command line into options or an error text, and writes the usage and help texts from
// the same optionTable. parseCommand goes through the arguments once, checking each value by
// itself, and judges combinations only when all are known, so the order of options does not matter
// there. Faults come back in the ParsedCommand's error rather than as exceptions. The help builds
// its descriptions with optionDescription, which takes its limits and defaults from constants, and
// lines are broken by displayWidth, since translated text can take more bytes than columns.
constexpr std::string_view program = "csrc-monitor";
// Where the help's descriptions start, how wide the usage lines get, and
// where a list the help fills in is broken.
constexpr std::size_t descriptionColumn = 21;
constexpr std::size_t usageWidth = 100;
// Applies to the list of JSON fields alone; other descriptions carry line breaks of their own.
constexpr std::size_t helpWidth = 80;

// The settle text the window's settle box starts with.
constexpr std::string_view defaultSettleText = [] {
    // Looked up in the window's description at compile time, so the command line and the window
    // cannot come to differ in their default.
    for (const core::ControlDescription& control : core::mainWindowDescription.controlsInStackingOrder) {
        if (control.kind == core::ControlKind::settleBox) {
            return control.text;
        }
    }
    return std::string_view{};
}();

// Starts from a fresh ParsedCommand, so the options read before the fault are dropped.
ParsedCommand usageError(core::Text error) {
    ParsedCommand failed;
    failed.error = std::move(error);
    return failed;
}

// Null when no option has the name. The test for an empty short name matters: without it, an empty
// argument would match the first option that has none.
const OptionSpec* optionNamed(std::string_view name) {
    const auto found = std::find_if(optionTable.begin(), optionTable.end(), [name](const OptionSpec& option) {
        return option.longName == name || (!option.shortName.empty() && option.shortName == name);
    });
    return found == optionTable.end() ? nullptr : &*found;
}

std::optional<int> jobsFrom(std::string_view text) {
    int jobs = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, jobs);
    // from_chars takes neither a leading blank nor a plus sign, so " 4" and "+4" fail; "4x" stops
    // before the end, a number too large for int sets failure, and "-1" parses but is below 1.
    if (text.empty() || failure != std::errc{} || stop != end || jobs < 1 || jobs > maximumJobs) {
        return std::nullopt;
    }
    return jobs;
}

// A settle value must be a number that is not negative, whole or with one
// point, in ASCII or full-width forms (as the window's box reads them), and
// short of the 24.8 days a signed 32-bit count of milliseconds holds. The
// box takes any text; a command line is checked before anything loads.
std::optional<std::int32_t> settleFrom(std::string_view text) {
    // Folding works on GBK bytes, hence the conversion first; "１.５" becomes "1.5".
    const core::Text folded = check::foldFullWidth(core::toGbk(text));
    // The three tests refuse different things: "1.2.3" has two points, "." has no digit, and "-1"
    // or "2s" has a character that is neither.
    const bool digitsAndOnePoint =
        std::count(folded.begin(), folded.end(), '.') <= 1 &&
        std::any_of(folded.begin(), folded.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        std::all_of(folded.begin(), folded.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    if (!digitsAndOnePoint) {
        return std::nullopt;
    }
    // Given the text as typed, not the folded one, just as the default text is in parseCommand.
    const std::int32_t milliseconds = check::settleDelayMilliseconds(text);
    // The largest value is taken to mean that the delay does not fit, so a delay of exactly
    // 2147483647 ms is refused too.
    if (milliseconds == std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return milliseconds;
}

// YYYY-MM-DD, a day of the calendar.
bool isCalendarDate(std::string_view text) {
    // Reads a field of exactly this length. from_chars takes no sign for an unsigned number and
    // must stop at the field's end, so "+1", "-1" and "1a" are all refused as months.
    const auto number = [text](std::size_t from, std::size_t length) -> std::optional<unsigned> {
        unsigned value = 0;
        const char* const begin = text.data() + from;
        const auto [end, failure] = std::from_chars(begin, begin + length, value);
        return failure == std::errc{} && end == begin + length ? std::optional{value} : std::nullopt;
    };
    // Comes before the calls of number, whose offsets reach up to the tenth character.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    const std::optional<unsigned> year = number(0, 4);
    const std::optional<unsigned> month = number(5, 2);
    const std::optional<unsigned> day = number(8, 2);
    // ok() knows the lengths of months and leap years: 2024-02-29 passes, 2023-02-29 and
    // 2024-13-01 do not.
    return year && month && day &&
           std::chrono::year_month_day{std::chrono::year{static_cast<int>(*year)}, std::chrono::month{*month},
                                       std::chrono::day{*day}}
               .ok();
}

// The name must match exactly. The index is then used for regionDirectory, so the display names
// have to stand in the directory's order.
std::optional<std::size_t> regionIndexOf(std::string_view name) {
    const auto& names = check::regionDisplayNames;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - names.begin());
}

// The JSON fields as a description names them, each but the last followed by ", ".
std::vector<core::Text> jsonFieldItems() {
    std::vector<core::Text> items;
    for (const JsonField& field : jsonFields) {
        items.push_back(field.newOnly
                            ? core::filledIn(core::translated("{field} (with --new)"), {{"field", field.name}})
                            : core::Text{field.name});
        // The last field is known by its address, which works only while the loop variable is a
        // reference into jsonFields.
        items.back() += &field == &jsonFields.back() ? "" : ", ";
    }
    return items;
}

// The JSON fields as the help lists them, starting at the given column of a
// description, in lines that end before the help's width.
core::Text wrappedFieldList(std::size_t startColumn) {
    core::Text list;
    std::size_t column = descriptionColumn + startColumn;
    for (const core::Text& item : jsonFieldItems()) {
        // An item is measured with its trailing comma and blank. At column 70 an item 10 wide
        // still fits, ending at 80; one of 11 moves to the next line and leaves the column at 32.
        // The first item is never moved, as there is no blank before it to replace.
        if (!list.empty() && column + displayWidth(item) > helpWidth) {
            list.back() = '\n';  // the blank after the comma
            column = descriptionColumn;
        }
        list += item;
        column += displayWidth(item);
    }
    return list;
}

// An option's description in the help, each further line indented to the
// description column.
core::Text helpDescription(const OptionSpec& option) {
    const std::string_view text = core::translated(option.description);
    // Looked for before the text is filled in, because the list must know the column it starts at
    // to break its lines.
    const std::size_t fields = text.find("{json-fields}");
    // When no line break comes before the placeholder, rfind gives npos, and adding 1 wraps it to
    // 0, the start of the text.
    const std::size_t lineStart = fields == text.npos ? 0 : text.rfind('\n', fields) + 1;
    core::Text description = optionDescription(
        option, fields == text.npos ? core::Text{}
                                    : wrappedFieldList(displayWidth(text.substr(lineStart, fields - lineStart))));
    const core::Text continuation(descriptionColumn, ' ');
    // The search goes on just behind the line break, over the blanks put in there, so no break is
    // met twice.
    for (std::size_t at = description.find('\n'); at != core::Text::npos; at = description.find('\n', at + 1)) {
        description.insert(at + 1, continuation);
    }
    return description;
}

}  // namespace

// A fault in any argument is returned at once, even when --help is also given. An option given
// twice keeps its last value, except --region, which adds up.
ParsedCommand parseCommand(std::span<const std::string_view> arguments) {
    std::vector<const OptionSpec*> runsNamed;  // --check-all, --backfill, --search as given
    std::vector<const OptionSpec*> given;      // every other option given but --help and --version
    bool help = false;
    bool version = false;
    ParsedCommand parsed;
    SweepOptions& options = parsed.options;
    // Set before the arguments are read, so that --settle can replace it.
    options.settleMilliseconds = check::settleDelayMilliseconds(defaultSettleText);
    // One flag a region, so a region named twice is checked once and the order of the arguments
    // does not show in options.regions.
    std::vector<bool> named(check::regionDirectory.size(), false);
    bool anyNamed = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        std::optional<std::string_view> value;
        // Split at the first equals sign: "--search=a=b" searches for "a=b". A short name is not
        // split, so with "=" attached it is looked up whole and not found.
        if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const OptionSpec* const option = optionNamed(name);
        if (option == nullptr) {
            return usageError(core::filledIn(core::translated("unknown option: {option}"), {{"option", arguments[i]}}));
        }
        const core::Text shown{option->longName};
        // An empty value still counts as one, so "--csv=" is refused.
        if (option->valueName.empty() && value) {
            return usageError(core::filledIn(core::translated("option {option} takes no value"), {{"option", shown}}));
        }
        if (!option->valueName.empty() && !value) {
            if (i + 1 == arguments.size()) {
                return usageError(
                    core::filledIn(core::translated("option {option} needs a value"), {{"option", shown}}));
            }
            // The next argument is the value whatever it looks like: "--search --csv" searches for
            // "--csv". Raising i keeps it from being read as an option too.
            value = arguments[++i];
        }
        // Options that belong to no run have no modes, and are kept out so that the check against
        // the run below does not refuse them.
        if (option->modes != 0 && !namesARun(option->id)) {
            given.push_back(option);
        }
        switch (option->id) {
            case OptionId::checkAll:
            case OptionId::backfill:
                runsNamed.push_back(option);
                break;
            case OptionId::search:
                runsNamed.push_back(option);
                // May be empty, which is the form --watch needs with --search.
                options.searchText = core::Text{*value};
                break;
            case OptionId::csv:
                options.csv = true;
                break;
            case OptionId::since:
            case OptionId::from:
            case OptionId::to: {
                if (!isCalendarDate(*value)) {
                    return usageError(
                        core::filledIn(core::translated("{option} must be a date, YYYY-MM-DD, not \"{value}\""),
                                       {{"option", shown}, {"value", *value}}));
                }
                core::Text& target = option->id == OptionId::since  ? options.since
                                     : option->id == OptionId::from ? options.from
                                                                    : options.to;
                target = core::Text{*value};
                break;
            }
            case OptionId::json:
                options.json = true;
                break;
            case OptionId::notify:
                options.notify = true;
                break;
            case OptionId::newOnly:
                options.newOnly = true;
                break;
            case OptionId::details:
                options.details = true;
                break;
            case OptionId::help:
                help = true;
                break;
            case OptionId::version:
                version = true;
                break;
            case OptionId::settle: {
                const std::optional<std::int32_t> settle = settleFrom(*value);
                if (!settle) {
                    return usageError(core::filledIn(
                        core::translated("--settle must be a number of seconds that is not negative, such as 1, 0.5 or "
                                         "{full-width}, not \"{value}\""),
                        {{"full-width", "１.５"}, {"value", *value}}));
                }
                options.settleMilliseconds = *settle;
                break;
            }
            case OptionId::jobs: {
                const std::optional<int> jobs = jobsFrom(*value);
                if (!jobs) {
                    return usageError(core::filledIn(
                        core::translated("--jobs must be a whole number from 1 to {max}, not \"{value}\""),
                        {{"max", std::to_string(maximumJobs)}, {"value", *value}}));
                }
                options.jobs = *jobs;
                break;
            }
            case OptionId::region: {
                const std::optional<std::size_t> index = regionIndexOf(*value);
                if (!index) {
                    return usageError(core::filledIn(
                        core::translated("unknown region: \"{value}\" (names as in the drop-down, e.g. {example})"),
                        {{"value", *value}, {"example", "上海"}}));
                }
                named[*index] = true;
                anyNamed = true;
                break;
            }
            case OptionId::stateDir:
            case OptionId::archive:
            case OptionId::exec:
            case OptionId::atom:
            case OptionId::watch: {
                // An empty text in the options means not given, as the checks on watchFile,
                // stateDir and archiveFile below take it, so an empty value would pass as no
                // option at all.
                if (value->empty()) {
                    return usageError(core::filledIn(
                        core::translated("option {option} needs a value that is not empty"), {{"option", shown}}));
                }
                core::Text& target = option->id == OptionId::stateDir  ? options.stateDir
                                     : option->id == OptionId::archive ? options.archiveFile
                                     : option->id == OptionId::exec    ? options.execCommand
                                     : option->id == OptionId::atom    ? options.atomFile
                                                                       : options.watchFile;
                target = core::Text{*value};
                break;
            }
        }
    }

    // Answered before the checks on runs and combinations, so --help needs no run beside it; it
    // also wins over --version.
    if (help) {
        parsed.action = ParsedCommand::Action::help;
        return parsed;
    }
    if (version) {
        parsed.action = ParsedCommand::Action::version;
        return parsed;
    }
    if (runsNamed.empty()) {
        return usageError(
            core::Text{core::translated("nothing to do: the options need --check-all, --backfill or --search")});
    }
    const OptionSpec* const run = runsNamed.front();
    // The same run named twice is accepted; only a different one is refused.
    for (const OptionSpec* const other : runsNamed) {
        if (other->id != run->id) {
            return usageError(core::filledIn(core::translated("{first} and {second} are runs of their own: give one"),
                                             {{"first", run->longName}, {"second", other->longName}}));
        }
    }
    for (const OptionSpec* const option : given) {
        // modes is a set of bits, one or more for the runs an option goes with. An option with
        // bits 101 and a run with bit 010 share none, so the option is refused.
        if ((option->modes & run->modes) == 0) {
            return usageError(core::filledIn(core::translated("option {option} is not for {run}"),
                                             {{"option", option->longName}, {"run", run->longName}}));
        }
    }
    if (options.json && options.csv) {
        return usageError(core::Text{core::translated("--json and --csv are two forms of the results: give one")});
    }
    // Only --search fills searchText, so this test never stops another run that has --watch.
    if (!options.watchFile.empty() && !options.searchText.empty()) {
        return usageError(core::Text{
            core::translated("--watch screens the whole archive against its names: give it with --search ''")});
    }
    if (run->id == OptionId::checkAll && !options.watchFile.empty() && !options.newOnly) {
        return usageError(
            core::Text{core::translated("--watch on a sweep screens its new entries: give it with --new")});
    }
    if (run->id == OptionId::checkAll && options.details && !options.keepsSeenEntries()) {
        return usageError(core::Text{
            core::translated("--details reads decisions into the archive: give it with --new, --atom or --backfill")});
    }
    // Both have passed isCalendarDate, and texts of the form YYYY-MM-DD sort as their dates do:
    // "2024-09-30" is below "2024-10-01". The same day for both is allowed.
    if (!options.from.empty() && !options.to.empty() && options.from > options.to) {
        return usageError(core::filledIn(core::translated("--from {from} is after --to {to}"),
                                         {{"from", options.from}, {"to", options.to}}));
    }
    // Asked of a sweep only, as that is the run that can go without keeping what it saw.
    if (run->id == OptionId::checkAll && !options.keepsSeenEntries()) {
        if (!options.stateDir.empty()) {
            return usageError(core::Text{
                core::translated("--state-dir is for the memory of --new and --atom, and neither was given")});
        }
        if (!options.archiveFile.empty()) {
            return usageError(
                core::Text{core::translated("--archive is for the memory of --new and --atom, and neither was given")});
        }
    }
    // With no region named, all are taken. The indices come out rising, the directory order that
    // SweepPlan asks for.
    for (std::size_t index = 0; index < named.size(); ++index) {
        if (named[index] || !anyNamed) {
            options.regions.push_back(index);
        }
    }
    parsed.action = run->id == OptionId::backfill ? ParsedCommand::Action::backfill
                    : run->id == OptionId::search ? ParsedCommand::Action::search
                                                  : ParsedCommand::Action::sweep;
    return parsed;
}

// The limit on jobs and the settle default are the very constants parseCommand uses, so the text
// follows when they change. The caller supplies the field list, as only it knows whether the list
// has to be broken into lines.
core::Text optionDescription(const OptionSpec& option, std::string_view fieldList) {
    return core::filledIn(core::translated(option.description),
                          {{"jobs-max", std::to_string(maximumJobs)},
                           {"jobs-default", std::to_string(defaultJobs)},
                           {"settle-default", defaultSettleText},
                           {"details-max", std::to_string(decisionsPerRun)},
                           {"details-spacing", std::to_string(detailSpacingSeconds)},
                           {"json-fields", fieldList}});
}

// The same items as in the help, but on one line; each brings its own comma, so they are simply
// joined.
core::Text jsonFieldNames() {
    core::Text names;
    for (const core::Text& item : jsonFieldItems()) {
        names += item;
    }
    return names;
}

core::Text usageText() {
    const core::Text first = core::Text{core::translated("usage: ")};
    // Measured in columns, not bytes, so that the lines of the runs also line up under a
    // translated first word.
    const core::Text indent(displayWidth(first), ' ');
    const core::Text command = indent + core::Text{program} + " ";
    const auto shown = [](const OptionSpec& option) {
        return option.valueName.empty()
                   ? core::Text{option.longName}
                   : core::Text{option.longName} + " " + core::Text{core::translated(option.valueName)};
    };
    // Without arguments the program opens its window; then a line a run.
    core::Text usage = first + core::Text{program} + "\n";
    for (const OptionSpec& leader : optionTable) {
        if (!namesARun(leader.id)) {
            continue;
        }
        usage += command + shown(leader);
        // Start of the line being filled, kept as an offset because usage grows and may move its
        // text.
        std::size_t lineStart = usage.rfind('\n') + 1;
        for (const OptionSpec& option : optionTable) {
            if (namesARun(option.id) || (option.modes & leader.modes) == 0) {
                continue;
            }
            // A repeatable option is marked by dots after the bracket, such as "[--region
            // NAME]...".
            const core::Text part = "[" + shown(option) + (option.repeatable ? "]..." : "]");
            if (displayWidth(std::string_view{usage}.substr(lineStart)) + 1 + displayWidth(part) > usageWidth) {
                usage += "\n";
                lineStart = usage.size();
                // The size in bytes serves as a width here because command holds only blanks and
                // the ASCII program name.
                usage += core::Text(command.size(), ' ') + part;
            } else {
                usage += " " + part;
            }
        }
        usage += "\n";
    }
    return usage + command + "--help | --version\n";
}

core::Text helpText() {
    core::Text help = usageText() + "\n" +
                      core::Text{core::translated(
                          "Without arguments, csrc-monitor opens its window: it checks the head office's list page,\n"
                          "then each region picked in the window's drop-down. With --check-all it checks the\n"
                          "regions' enforcement-disclosure list pages without a window, and tells which show an\n"
                          "entry dated today. With --backfill it reads each region's whole list into the archive,\n"
                          "and with --search it searches the archive.\n")} +
                      "\n";
    const core::Text continuation(descriptionColumn, ' ');
    for (const OptionSpec& option : optionTable) {
        // The six blanks take the room of two blanks, a short name of two characters, a comma and
        // a blank, so that long names start in one column.
        core::Text name = option.shortName.empty() ? "      " : "  " + core::Text{option.shortName} + ", ";
        name += core::Text{option.longName};
        if (!option.valueName.empty()) {
            name += " " + core::Text{core::translated(option.valueName)};
        }
        // A name too long for its column puts its description on the next line.
        const std::size_t nameWidth = displayWidth(name);
        // At least two blanks part a name from its description: a name 19 wide is padded to column
        // 21, one of 20 gets a line to itself. The test also keeps the subtraction from going
        // below zero.
        help += nameWidth + 2 > descriptionColumn ? name + "\n" + continuation
                                                  : name + core::Text(descriptionColumn - nameWidth, ' ');
        help += helpDescription(option) + "\n";
    }
    // Only the last two codes are filled in from exit_status; 0, 1 and 3 are written in the
    // sentence, so a change to them has to be made here and in its translations as well.
    return help + "\n" +
           core::filledIn(core::translated("Exit status: 0 nothing to report, 1 an update today (with --new: a new "
                                           "entry; with\n--search: nothing found), 3 a region could not be read, or "
                                           "the memory, the archive,\nthe feed, the notification or the command "
                                           "failed, {usage-error} a usage error, {no-display} no\ndisplay for the "
                                           "browser engine.\n"),
                          {{"usage-error", std::to_string(exit_status::usageError)},
                           {"no-display", std::to_string(exit_status::noDisplay)}});
}

}  // namespace csrc::sweep
