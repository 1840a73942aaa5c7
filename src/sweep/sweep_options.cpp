#include "sweep/sweep_options.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "monitor/region_directory.hpp"
#include "monitor/settle_delay.hpp"

namespace csrc::sweep {

namespace {

ParsedCommand usageError(Text error) {
    ParsedCommand failed;
    failed.error = std::move(error);
    return failed;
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

std::optional<std::size_t> regionIndexOf(std::string_view name) {
    const auto& names = monitor::regionDisplayNames;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - names.begin());
}

bool takesValue(std::string_view option) { return option == "--settle" || option == "--jobs" || option == "--region"; }

bool isKnownFlag(std::string_view option) {
    return option == "--check-all" || option == "-a" || option == "--json" || option == "--notify" ||
           option == "--help" || option == "-h" || option == "--version";
}

}  // namespace

ParsedCommand parseCommand(std::span<const std::string_view> arguments) {
    bool checkAll = false;
    bool help = false;
    bool version = false;
    ParsedCommand parsed;
    SweepOptions& options = parsed.options;
    std::vector<bool> named(monitor::regionDirectory.size(), false);
    bool anyNamed = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view option = arguments[i];
        std::optional<std::string_view> value;
        if (const std::size_t equals = option.find('='); option.starts_with("--") && equals != option.npos) {
            value = option.substr(equals + 1);
            option = option.substr(0, equals);
        }
        if (takesValue(option)) {
            if (!value) {
                if (i + 1 == arguments.size()) {
                    return usageError("option " + Text{option} + " needs a value");
                }
                value = arguments[++i];
            }
        } else if (!isKnownFlag(option)) {
            return usageError("unknown option: " + Text{arguments[i]});
        } else if (value) {
            return usageError("option " + Text{option} + " takes no value");
        }

        if (option == "--check-all" || option == "-a") {
            checkAll = true;
        } else if (option == "--json") {
            options.json = true;
        } else if (option == "--notify") {
            options.notify = true;
        } else if (option == "--help" || option == "-h") {
            help = true;
        } else if (option == "--version") {
            version = true;
        } else if (option == "--settle") {
            options.settleMilliseconds = monitor::settleDelayMilliseconds(*value);
        } else if (option == "--jobs") {
            const std::optional<int> jobs = jobsFrom(*value);
            if (!jobs) {
                return usageError("--jobs must be a whole number from 1 to " + std::to_string(maximumJobs) +
                                  ", not \"" + Text{*value} + "\"");
            }
            options.jobs = *jobs;
        } else if (option == "--region") {
            const std::optional<std::size_t> index = regionIndexOf(*value);
            if (!index) {
                return usageError("unknown region: \"" + Text{*value} + "\" (names as in the drop-down, e.g. 上海)");
            }
            named[*index] = true;
            anyNamed = true;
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
    for (std::size_t index = 0; index < named.size(); ++index) {
        if (named[index] || !anyNamed) {
            options.regions.push_back(index);
        }
    }
    parsed.action = ParsedCommand::Action::sweep;
    return parsed;
}

Text jobsOptionHelp() {
    const Text most = std::to_string(maximumJobs);
    return "      --jobs N       pages checked at once, 1 to " + most + " (default " + std::to_string(defaultJobs) +
           "): the browser\n"
           "                     engine opens at most " +
           most +
           " connections to the site, and more\n"
           "                     pages would make their lists wait past the settle delay\n";
}

}  // namespace csrc::sweep
