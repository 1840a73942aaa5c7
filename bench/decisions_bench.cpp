// SPDX-License-Identifier: MIT
// What reading decisions costs: extracting the fields of each decision text
// of tests/fixtures/decisions/, and screening a watch list of many names
// against an archive of many decisions (synthetic, made the same way on
// every run).
//
//   decisions_bench [--rounds N] [--fixtures DIR] [--names N] [--decisions N]
//
// Prints one line per fixture ("extract <file> <median ms> <largest ms>"),
// then "extract-per-decision <median> <95th percentile> <largest>" in ms over
// every fixture and round, then "screen <names> <decisions> <matcher ms>
// <forms ms> <screening ms> <hits>": making the matcher from the list, the
// decisions' names in their compared forms, and the screening itself.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "decisions/decision_fields.hpp"
#include "decisions/watch_list.hpp"
#include "decisions/watch_matcher.hpp"

namespace {

namespace decisions = csrc::decisions;
using Clock = std::chrono::steady_clock;
using csrc::core::Text;

struct Options {
    int rounds = 200;
    std::filesystem::path fixtures = CSRC_DECISION_FIXTURES;
    std::size_t names = 1000;
    std::size_t decisions = 100'000;
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double at(const std::vector<double>& sorted, double share) {
    return sorted[static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1))];
}

// A fixture's text without its opening comment lines.
Text textOf(const std::filesystem::path& path) {
    std::ifstream file{path, std::ios::binary};
    std::ostringstream content;
    content << file.rdbuf();
    Text text = content.str();
    while (text.starts_with("# ")) {
        const std::size_t end = text.find('\n');
        text.erase(0, end == Text::npos ? text.size() : end + 1);
    }
    return text;
}

int extraction(const Options& options) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator{options.fixtures}) {
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "decisions_bench: no decision texts in %s\n", options.fixtures.c_str());
        return 1;
    }
    std::vector<double> all;
    std::size_t partiesRead = 0;
    for (const std::filesystem::path& file : files) {
        const Text text = textOf(file);
        std::vector<double> times;
        for (int round = 0; round < options.rounds; ++round) {
            const Clock::time_point start = Clock::now();
            const decisions::DecisionFields fields = decisions::extractDecision(text);
            times.push_back(millisecondsSince(start));
            partiesRead += fields.parties.size();
        }
        std::sort(times.begin(), times.end());
        std::printf("extract %s %.3f %.3f\n", file.filename().c_str(), at(times, 0.5), times.back());
        all.insert(all.end(), times.begin(), times.end());
    }
    std::sort(all.begin(), all.end());
    std::printf("extract-per-decision %.3f %.3f %.3f\n", at(all, 0.5), at(all, 0.95), all.back());
    return partiesRead > 0 ? 0 : 1;
}

// Names as the synthetic archive and list are made of: companies of three
// or four syllables with a suffix, persons of two or three characters, some
// persons masked.
class Names {
public:
    Text company() {
        static constexpr std::string_view suffixes[] = {"科技股份有限公司", "实业有限公司", "投资管理有限公司",
                                                        "集团股份有限公司", "证券股份有限公司"};
        return syllables(3 + pick(2)) + Text{suffixes[pick(std::size(suffixes))]};
    }
    Text person() {
        Text name = syllable(surnames);
        if (pick(10) == 0) return name + (pick(2) == 0 ? "某某" : "某" + syllable(given));
        name += syllable(given);
        if (pick(2) == 0) name += syllable(given);
        return name;
    }
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>{0, n - 1}(random_); }

private:
    static constexpr std::string_view surnames =
        "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾萧田董";
    static constexpr std::string_view given =
        "明远清和北辰以宁敬亭知秋砚舟望月一帆晚晴青岚立言舒云杉澜启航星河禾山川"
        "安邦振华晓峰海涛建国志强春梅秀英文静思源嘉怡子轩浩然雨桐欣怡宇轩梓涵";
    Text syllable(std::string_view from) {
        const std::size_t characters = from.size() / 3;
        return Text{from.substr(3 * pick(characters), 3)};
    }
    Text syllables(std::size_t count) {
        Text out;
        for (std::size_t i = 0; i < count; ++i) out += syllable(given);
        return out;
    }
    std::mt19937_64 random_{20'261'218};
};

struct Decision {
    std::vector<Text> parties;
    Text title;
};

int screening(const Options& options) {
    Names names;
    Text listFile = "# 关注名单\n";
    std::vector<Text> watched;
    for (std::size_t i = 0; i < options.names; ++i) {
        watched.push_back(i % 3 == 0 ? names.person() : names.company());
        listFile += watched.back() + "\n";
    }
    const decisions::WatchListReading reading = decisions::readWatchList(listFile);
    if (!reading.list) {
        std::fprintf(stderr, "decisions_bench: %s\n", reading.error.c_str());
        return 1;
    }
    // An archive: one company and up to twelve persons a decision; now and
    // then one of them, or the title, is a watched name in another form.
    std::vector<Decision> archive;
    archive.reserve(options.decisions);
    for (std::size_t i = 0; i < options.decisions; ++i) {
        Decision decision;
        decision.parties.push_back(names.pick(200) == 0 ? watched[names.pick(watched.size())] : names.company());
        const std::size_t persons = names.pick(13);
        for (std::size_t p = 0; p < persons; ++p) decision.parties.push_back(names.person());
        decision.title = "中国证监会行政处罚决定书（" + decision.parties[0] + "、" +
                         (persons > 0 ? decision.parties[1] : Text{"某某"}) + "等" +
                         std::to_string(decision.parties.size()) + "名责任主体）";
        if (names.pick(500) == 0) decision.title += "关于" + watched[names.pick(watched.size())];
        archive.push_back(std::move(decision));
    }

    Clock::time_point start = Clock::now();
    const decisions::WatchMatcher matcher{*reading.list};
    const double matcherTime = millisecondsSince(start);

    start = Clock::now();
    std::vector<decisions::ScreeningForm> forms;
    forms.reserve(archive.size());
    for (const Decision& decision : archive)
        forms.push_back(decisions::screeningForm(decision.parties, decision.title));
    const double formsTime = millisecondsSince(start);

    start = Clock::now();
    std::size_t hits = 0;
    for (const decisions::ScreeningForm& form : forms) hits += matcher.hits(form).size();
    const double screenTime = millisecondsSince(start);

    std::printf("screen %zu %zu %.1f %.1f %.1f %zu\n", options.names, options.decisions, matcherTime, formsTime,
                screenTime, hits);
    return hits > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--rounds") {
            options.rounds = std::max(1, std::atoi(value));
        } else if (option == "--fixtures") {
            options.fixtures = value;
        } else if (option == "--names") {
            options.names = static_cast<std::size_t>(std::max(1, std::atoi(value)));
        } else if (option == "--decisions") {
            options.decisions = static_cast<std::size_t>(std::max(1, std::atoi(value)));
        } else {
            std::fprintf(stderr, "usage: decisions_bench [--rounds N] [--fixtures DIR] [--names N] [--decisions N]\n");
            return 2;
        }
    }
    if (argc % 2 == 0) {
        std::fprintf(stderr, "usage: decisions_bench [--rounds N] [--fixtures DIR] [--names N] [--decisions N]\n");
        return 2;
    }
    const int extracted = extraction(options);
    const int screened = screening(options);
    return extracted != 0 ? extracted : screened;
}
