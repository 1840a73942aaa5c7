// SPDX-License-Identifier: MIT
#include "sweep/sweep_options.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "check/region_directory.hpp"
#include "check/settle_delay.hpp"
#include "core/gbk_text.hpp"
#include "core/main_window_description.hpp"

namespace csrc::sweep {

namespace {

constexpr std::string_view program = "csrc-monitor";
// Where the help's descriptions start, and how wide the usage lines get.
constexpr std::size_t descriptionColumn = 21;
constexpr std::size_t usageWidth = 100;

// The settle text the window's settle box starts with.
constexpr std::string_view defaultSettleText = [] {
    for (const core::ControlDescription& control : core::mainWindowDescription.controlsInStackingOrder) {
        if (control.kind == core::ControlKind::settleBox) {
            return control.text;
        }
    }
    return std::string_view{};
}();

ParsedCommand usageError(core::Text error) {
    ParsedCommand failed;
    failed.error = std::move(error);
    return failed;
}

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
    const core::Text folded = check::foldFullWidth(core::toGbk(text));
    const bool digitsAndOnePoint =
        std::count(folded.begin(), folded.end(), '.') <= 1 &&
        std::any_of(folded.begin(), folded.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        std::all_of(folded.begin(), folded.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    if (!digitsAndOnePoint) {
        return std::nullopt;
    }
    const std::int32_t milliseconds = check::settleDelayMilliseconds(text);
    if (milliseconds == std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return milliseconds;
}

std::optional<std::size_t> regionIndexOf(std::string_view name) {
    const auto& names = check::regionDisplayNames;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - names.begin());
}

core::Text replaced(core::Text text, std::string_view placeholder, std::string_view value) {
    for (std::size_t at = text.find(placeholder); at != core::Text::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

}  // namespace

ParsedCommand parseCommand(std::span<const std::string_view> arguments) {
    bool checkAll = false;
    bool help = false;
    bool version = false;
    ParsedCommand parsed;
    SweepOptions& options = parsed.options;
    options.settleMilliseconds = check::settleDelayMilliseconds(defaultSettleText);
    std::vector<bool> named(check::regionDirectory.size(), false);
    bool anyNamed = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        std::optional<std::string_view> value;
        if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const OptionSpec* const option = optionNamed(name);
        if (option == nullptr) {
            return usageError("unknown option: " + core::Text{arguments[i]});
        }
        const core::Text shown{option->longName};
        if (option->valueName.empty() && value) {
            return usageError("option " + shown + " takes no value");
        }
        if (!option->valueName.empty() && !value) {
            if (i + 1 == arguments.size()) {
                return usageError("option " + shown + " needs a value");
            }
            value = arguments[++i];
        }
        switch (option->id) {
            case OptionId::checkAll:
                checkAll = true;
                break;
            case OptionId::json:
                options.json = true;
                break;
            case OptionId::notify:
                options.notify = true;
                break;
            case OptionId::newOnly:
                options.newOnly = true;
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
                    return usageError(
                        "--settle must be a number of seconds that is not negative, such as 1, 0.5 or "
                        "１.５, not \"" +
                        core::Text{*value} + "\"");
                }
                options.settleMilliseconds = *settle;
                break;
            }
            case OptionId::jobs: {
                const std::optional<int> jobs = jobsFrom(*value);
                if (!jobs) {
                    return usageError("--jobs must be a whole number from 1 to " + std::to_string(maximumJobs) +
                                      ", not \"" + core::Text{*value} + "\"");
                }
                options.jobs = *jobs;
                break;
            }
            case OptionId::region: {
                const std::optional<std::size_t> index = regionIndexOf(*value);
                if (!index) {
                    return usageError("unknown region: \"" + core::Text{*value} +
                                      "\" (names as in the drop-down, e.g. 上海)");
                }
                named[*index] = true;
                anyNamed = true;
                break;
            }
            case OptionId::stateDir:
            case OptionId::exec:
            case OptionId::atom: {
                if (value->empty()) {
                    return usageError("option " + shown + " needs a value that is not empty");
                }
                core::Text& target = option->id == OptionId::stateDir ? options.stateDir
                                     : option->id == OptionId::exec   ? options.execCommand
                                                                      : options.atomFile;
                target = core::Text{*value};
                break;
            }
        }
    }

    if (help) {
        parsed.action = ParsedCommand::Action::help;
        return parsed;
    }
    if (version) {
        parsed.action = ParsedCommand::Action::version;
        return parsed;
    }
    if (!checkAll) {
        return usageError("nothing to do: the options need --check-all");
    }
    if (!options.stateDir.empty() && !options.keepsSeenEntries()) {
        return usageError("--state-dir is for the memory of --new and --atom, and neither was given");
    }
    for (std::size_t index = 0; index < named.size(); ++index) {
        if (named[index] || !anyNamed) {
            options.regions.push_back(index);
        }
    }
    parsed.action = ParsedCommand::Action::sweep;
    return parsed;
}

core::Text usageText() {
    const core::Text first = "usage: " + core::Text{program} + " ";
    const core::Text indent(first.size(), ' ');
    core::Text usage = first + "--check-all";
    std::size_t lineStart = 0;
    for (const OptionSpec& option : optionTable) {
        if (option.id == OptionId::checkAll || option.id == OptionId::help || option.id == OptionId::version) {
            continue;
        }
        core::Text part = "[" + core::Text{option.longName};
        if (!option.valueName.empty()) {
            part += " " + core::Text{option.valueName};
        }
        part += option.repeatable ? "]..." : "]";
        if (usage.size() - lineStart + 1 + part.size() > usageWidth) {
            usage += "\n";
            lineStart = usage.size();
            usage += indent + part;
        } else {
            usage += " " + part;
        }
    }
    return usage + "\n       " + core::Text{program} + " --help | --version\n";
}

core::Text helpText() {
    core::Text help = usageText() +
                      "\n"
                      "Checks the enforcement-disclosure list pages of the regions, without a window, and\n"
                      "tells which show an entry dated today.\n"
                      "\n";
    const core::Text continuation(descriptionColumn, ' ');
    for (const OptionSpec& option : optionTable) {
        core::Text name = option.shortName.empty() ? "      " : "  " + core::Text{option.shortName} + ", ";
        name += core::Text{option.longName};
        if (!option.valueName.empty()) {
            name += " " + core::Text{option.valueName};
        }
        core::Text description = replaced(core::Text{option.description}, "{jobs-max}", std::to_string(maximumJobs));
        description = replaced(std::move(description), "{jobs-default}", std::to_string(defaultJobs));
        description = replaced(std::move(description), "{settle-default}", defaultSettleText);
        description = replaced(std::move(description), "\n", "\n" + continuation);
        // A name too long for its column puts its description on the next line.
        help += name.size() + 2 > descriptionColumn ? name + "\n" + continuation
                                                    : name + core::Text(descriptionColumn - name.size(), ' ');
        help += description + "\n";
    }
    return help +
           "\n"
           "Exit status: " +
           std::to_string(exit_status::nothingToReport) + " nothing to report, " +
           std::to_string(exit_status::somethingToReport) + " an update today (with --new: a new entry),\n" +
           std::to_string(exit_status::notEverythingDone) +
           " a region could not be read, or the memory, the feed, the notification or the\n"
           "command failed, " +
           std::to_string(exit_status::usageError) + " a usage error, " + std::to_string(exit_status::noDisplay) +
           " no display for the browser engine.\n";
}

}  // namespace csrc::sweep
