// SPDX-License-Identifier: MIT
// Writes what is shipped beside the program and tells its options, from the
// program's own option table, so that it says what --help says. Run by the
// build.
//
//   write_option_texts manual CATALOGUE_FOLDER LANGUAGE TEMPLATE OUTPUT
//   write_option_texts completion TEMPLATE OUTPUT
//
// A manual page: the template's lines "@SYNOPSIS@" and "@OPTIONS@" become the
// synopsis and the options with the JSON fields, in the page's language
// through the catalogue the program itself reads. LANGUAGE names a catalogue
// ("zh_CN"), or is "en" for the English the texts are written in.
//
// The bash completion: the template's @CSRC_OPTIONS@ become the options,
// @CSRC_VALUE_CASES@ what each option's value completes to (the region names,
// the numbers of pages at once, folders, files), @CSRC_REGIONS@ the region
// names, each quoted as one shell word.

#include <cstddef>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "check/region_directory.hpp"
#include "core/translation.hpp"
#include "platform/posix/translation.hpp"
#include "sweep/json_fields.hpp"
#include "sweep/option_table.hpp"
#include "sweep/sweep_options.hpp"

namespace {

namespace core = csrc::core;
namespace sweep = csrc::sweep;

constexpr std::string_view program = "csrc-monitor";

bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// Each "-" of an option's name, as roff writes a hyphen-minus.
std::string dashes(std::string_view name) {
    std::string escaped;
    for (const char c : name) {
        escaped += c == '-' ? std::string{"\\-"} : std::string{c};
    }
    return escaped;
}

std::string bold(std::string_view text) { return "\\fB" + dashes(text) + "\\fR"; }
std::string italic(std::string_view text) { return "\\fI" + std::string{text} + "\\fR"; }

// A description as one line of roff: its lines joined (with a blank, but
// none between two Chinese characters), backslashes escaped, options in
// bold and the option's value name in italics where it stands as a word.
std::string roffText(std::string_view text, std::string_view valueName = {}) {
    std::string joined;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\n') {
            joined += text[at] == '\\' ? std::string{"\\e"} : std::string{text[at]};
        } else if (at > 0 && at + 1 < text.size() && (isAscii(text[at - 1]) || isAscii(text[at + 1]))) {
            joined += ' ';
        }
    }
    std::string marked;
    for (std::size_t at = 0; at < joined.size();) {
        const std::size_t letter = at + (std::string_view{joined}.substr(at).starts_with("--") ? 2 : 1);
        const bool option = joined[at] == '-' && letter < joined.size() && joined[letter] >= 'a' &&
                            joined[letter] <= 'z' &&
                            (at == 0 || joined[at - 1] == ' ' || joined[at - 1] == '(' || !isAscii(joined[at - 1]));
        if (!option) {
            marked += joined[at++];
            continue;
        }
        std::size_t end = letter;
        while (end < joined.size() && ((joined[end] >= 'a' && joined[end] <= 'z') || joined[end] == '-')) {
            ++end;
        }
        marked += bold(std::string_view{joined}.substr(at, end - at));
        at = end;
    }
    if (!valueName.empty() && isAscii(valueName.front())) {
        marked = std::regex_replace(marked, std::regex{"\\b" + std::string{valueName} + "\\b"}, italic(valueName));
    }
    // A line that starts with a dot or a quote would be read as a request.
    return marked.starts_with('.') || marked.starts_with('\'') ? "\\&" + marked : marked;
}

// The window's line, then a line a run: the option that names it, then
// every option of that run.
std::string synopsis() {
    const auto named = [](const sweep::OptionSpec& option, bool optional) {
        const std::string open = optional ? "[ " : "";
        const std::string close = optional ? (option.repeatable ? " ]..." : " ]") : "";
        if (option.valueName.empty()) {
            return (optional ? ".RB " + open : ".B ") + dashes(option.longName) + close + "\n";
        }
        return (optional ? ".RB " + open : ".B ") + dashes(option.longName) + "\n.IR " +
               std::string{core::translated(option.valueName)} + close + "\n";
    };
    std::string lines = ".B " + std::string{program} + "\n";
    for (const sweep::OptionSpec& leader : sweep::optionTable) {
        if (!sweep::namesARun(leader.id)) {
            continue;
        }
        lines += ".br\n.B " + std::string{program} + "\n" + named(leader, false);
        for (const sweep::OptionSpec& option : sweep::optionTable) {
            if (!sweep::namesARun(option.id) && (option.modes & leader.modes) != 0) {
                lines += named(option, true);
            }
        }
    }
    return lines + ".br\n.B " + std::string{program} + "\n.BR " + dashes("--help") + " \" | \" " + dashes("--version") +
           "\n";
}

std::string jsonFieldList() {
    std::string lines = ".RS\n";
    for (const sweep::JsonField& field : sweep::jsonFields) {
        const std::string tag = field.newOnly ? core::filledIn(roffText(core::translated("{field} (with --new)")),
                                                               {{"field", "\\fB" + std::string{field.name} + "\\fR"}})
                                              : bold(field.name);
        lines += ".TP\n" + tag + "\n" + roffText(core::translated(field.description)) + "\n";
    }
    return lines + ".RE\n";
}

std::string options() {
    std::string lines;
    for (const sweep::OptionSpec& option : sweep::optionTable) {
        std::string tag = option.shortName.empty() ? "" : bold(option.shortName) + ", ";
        tag += bold(option.longName);
        const std::string value{option.valueName.empty() ? std::string_view{} : core::translated(option.valueName)};
        if (!value.empty()) {
            tag += " " + italic(value);
        }
        lines += ".TP\n" + tag + "\n" +
                 roffText(sweep::optionDescription(option, sweep::jsonFieldNames()), option.valueName) + "\n";
        if (option.id == sweep::OptionId::json) {
            lines += jsonFieldList();
        }
    }
    return lines;
}

std::string optionWords() {
    std::string words;
    for (const sweep::OptionSpec& option : sweep::optionTable) {
        words +=
            (option.shortName.empty() ? "" : std::string{option.shortName} + " ") + std::string{option.longName} + " ";
    }
    words.pop_back();
    return words;
}

std::string valueCases() {
    std::string cases;
    for (const sweep::OptionSpec& option : sweep::optionTable) {
        if (option.valueName.empty()) {
            continue;
        }
        std::string complete;
        switch (option.completion) {
            case sweep::ValueCompletion::regionName:
                complete = R"(_csrc_monitor_matching "$cur" "${regions[@]}")";
                break;
            case sweep::ValueCompletion::jobCount:
                complete = R"(_csrc_monitor_matching "$cur")";
                for (int jobs = 1; jobs <= sweep::maximumJobs; ++jobs) {
                    complete += " " + std::to_string(jobs);
                }
                break;
            case sweep::ValueCompletion::folder:
                complete = "_filedir -d";
                break;
            case sweep::ValueCompletion::file:
                complete = "_filedir";
                break;
            case sweep::ValueCompletion::date:
                complete = R"x(COMPREPLY=("$(date +%F)"))x";  // today, to edit
                break;
            case sweep::ValueCompletion::none:
                break;  // the value is the user's to type
        }
        cases += "        " + std::string{option.longName} + ")\n" +
                 (complete.empty() ? "" : "            " + complete + "\n") + "            return\n            ;;\n";
    }
    cases.pop_back();
    return cases;
}

// Each name as one shell word in single quotes; empty when a name holds what
// such quoting does not cover, or a character the shell would split at.
std::string regionWords() {
    std::string words;
    for (const std::string_view name : csrc::check::regionDisplayNames) {
        if (name.empty() || name.find_first_of("'\"\\$`!*?~<>|;&(){}[] \t\n") != std::string_view::npos) {
            return {};
        }
        words += "'" + std::string{name} + "' ";
    }
    words.pop_back();
    return words;
}

bool writeFile(const char* path, const std::string& text) {
    std::ofstream out{path, std::ios::binary | std::ios::trunc};
    out << text;
    out.close();
    if (!out) {
        std::cerr << "write_option_texts: cannot write " << path << "\n";
    }
    return static_cast<bool>(out);
}

int writeManualPage(const char* catalogues, std::string_view language, const char* templatePath, const char* output) {
    csrc::platform::posix::useLanguage(catalogues, language == "en" ? "" : std::string{language}.c_str());
    std::ifstream in{templatePath, std::ios::binary};
    std::ostringstream page;
    int replaced = 0;
    for (std::string line; std::getline(in, line);) {
        if (line == "@SYNOPSIS@") {
            page << synopsis();
            ++replaced;
        } else if (line == "@OPTIONS@") {
            page << options();
            ++replaced;
        } else {
            page << line << "\n";
        }
    }
    if (!in.eof() || replaced != 2) {
        std::cerr << "write_option_texts: " << templatePath << " is not a template with @SYNOPSIS@ and @OPTIONS@\n";
        return 1;
    }
    return writeFile(output, page.str()) ? 0 : 1;
}

int writeCompletion(const char* templatePath, const char* output) {
    std::ifstream in{templatePath, std::ios::binary};
    std::string script{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    const std::string regions = regionWords();
    if (!in || regions.empty()) {
        std::cerr << "write_option_texts: cannot read " << templatePath << ", or a region's name needs more than "
                  << "single quotes\n";
        return 1;
    }
    for (const auto& [placeholder, text] : {std::pair<std::string, std::string>{"@CSRC_OPTIONS@", optionWords()},
                                            {"@CSRC_VALUE_CASES@", valueCases()},
                                            {"@CSRC_REGIONS@", regions}}) {
        const std::size_t at = script.find(placeholder);
        if (at == std::string::npos) {
            std::cerr << "write_option_texts: " << templatePath << " has no " << placeholder << "\n";
            return 1;
        }
        script.replace(at, placeholder.size(), text);
    }
    return writeFile(output, script) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "manual" && argc == 6) {
        return writeManualPage(argv[2], argv[3], argv[4], argv[5]);
    }
    if (mode == "completion" && argc == 4) {
        return writeCompletion(argv[2], argv[3]);
    }
    std::cerr << "usage: write_option_texts manual CATALOGUE_FOLDER LANGUAGE TEMPLATE OUTPUT\n"
                 "       write_option_texts completion TEMPLATE OUTPUT\n";
    return 2;
}
