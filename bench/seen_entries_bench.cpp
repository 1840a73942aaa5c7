// SPDX-License-Identifier: MIT
// What keeping the seen entries adds to a sweep: the whole visit a run
// makes after its checks (open and check the archive, take its write lock,
// read what it knows of 37 regions' 20 entries each, archive them, note what
// is pending, write and sync the feed, commit), over a real archive file.
//
//   seen_entries_bench [--runs N] [--folder DIR]
//
// Prints, for each case, the median, 95th percentile and largest time of a
// visit, and the size of the archive's file.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.hpp"
#include "archive_store/archive_seen_entries.hpp"
#include "check/region_directory.hpp"
#include "sweep/keep_seen_entries.hpp"
#include "sweep/seen_entries.hpp"

namespace {

namespace core = csrc::core;
namespace check = csrc::check;
namespace sweep = csrc::sweep;
namespace archive = csrc::archive;
namespace archive_store = csrc::archive_store;
using Clock = std::chrono::steady_clock;

constexpr std::size_t regionCount = 37;
constexpr std::size_t entriesEach = 20;

core::Text timeOfRun(int run) {
    // One run a minute from 09:30 on 2026-12-18, so that every run is later.
    const int minutes = 9 * 60 + 30 + run;
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), "2026-12-%02dT%02d:%02d:00+08:00", 18 + minutes / (24 * 60),
                  minutes / 60 % 24, minutes % 60);
    return text.data();
}

core::Text urlOf(std::size_t region, long serial) {
    return "https://www.csrc.gov.cn/" + std::to_string(region) + "/c10" + std::to_string(region) + "/content_" +
           std::to_string(serial) + ".shtml";
}

// The checks of a run: each region's newest 20 entries, the newest numbered
// `newest` (so that a higher number brings new entries on top).
std::vector<sweep::RegionCheck> checksOf(long newest) {
    std::vector<sweep::RegionCheck> checks;
    for (std::size_t region = 0; region < regionCount; ++region) {
        sweep::RegionCheck check{region,
                                 core::Text{check::regionDirectory[region].displayName},
                                 "https://www.csrc.gov.cn/",
                                 {check::CheckResult::otherDay, "2026-12-17", "", ""}};
        for (std::size_t n = 0; n < entriesEach; ++n) {
            const long serial = newest - static_cast<long>(n);
            check.outcome.entries.push_back(check::ListEntry{
                "2026-12-17",
                "中国证监会" + core::Text{check::regionDirectory[region].displayName} + "监管局行政处罚决定书〔2026〕" +
                    std::to_string(serial) + "号（关于某某股份有限公司及相关责任人员）",
                urlOf(region, serial), "〔2026〕" + std::to_string(serial) + "号"});
        }
        checks.push_back(std::move(check));
    }
    return checks;
}

// An archive as runs leave it: each region's list plus `extra` entries that
// have left it, all first recorded a year before.
void seedArchive(const std::filesystem::path& file, long newest, long extra) {
    auto opened = archive::Archive::open(file.string());
    if (std::holds_alternative<archive::Failure>(opened)) {
        std::fprintf(stderr, "seen_entries_bench: %s\n", std::get<archive::Failure>(opened).why.c_str());
        std::exit(1);
    }
    archive::Archive& store = std::get<archive::Opened>(opened).archive;
    auto begun = store.beginWrite();
    archive::WriteTransaction& transaction = std::get<archive::WriteTransaction>(begun);
    for (std::size_t region = 0; region < regionCount; ++region) {
        const core::Text name{check::regionDirectory[region].displayName};
        store.markRegionFirstRun(transaction, name, "2025-12-18T09:30:00+08:00");
        for (long serial = newest; serial > newest - static_cast<long>(entriesEach) - extra; --serial) {
            const core::Text url = urlOf(region, serial);
            store.upsertEntry(transaction,
                              archive::EntryRecord{name, sweep::entryIdentity(url),
                                                   "中国证监会监管局行政处罚决定书〔2026〕" + std::to_string(serial) +
                                                       "号（关于某某股份有限公司及相关责任人员）",
                                                   "2026-06-01", "", url, std::nullopt},
                              "2026-06-01T09:30:00+08:00");
        }
    }
    if (const archive::Outcome failure = transaction.commit()) {
        std::fprintf(stderr, "seen_entries_bench: %s\n", failure->why.c_str());
        std::exit(1);
    }
}

struct Figures {
    double median, p95, largest;
};

Figures figuresOf(std::vector<double> milliseconds) {
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto at = [&](double share) {
        return milliseconds[static_cast<std::size_t>(share * static_cast<double>(milliseconds.size() - 1))];
    };
    return {at(0.5), at(0.95), milliseconds.back()};
}

struct Case {
    const char* name;
    long extraEntries;  // remembered beyond the lists
    long newEachRun;    // entries each run finds on top of the lists
    bool startsEmpty;   // the first run: a baseline
};

void run(const Case& c, int runs, const std::filesystem::path& root) {
    const std::filesystem::path folder = root / c.name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "archive.sqlite3";
    std::vector<double> times;
    std::uintmax_t size = 0;
    const long newest = 10'000;
    if (!c.startsEmpty) {
        seedArchive(file, newest, c.extraEntries);
    }
    for (int n = 0; n < runs; ++n) {
        if (c.startsEmpty) {
            // Each run a baseline of its own.
            for (const char* const suffix : {"", "-wal", "-shm"}) {
                std::filesystem::remove(file.string() + suffix);
            }
        }
        // New entries on top each run, so that every run finds them.
        const std::vector<sweep::RegionCheck> checks = checksOf(newest + c.newEachRun * (n + 1));
        const core::Text now = timeOfRun(n);
        archive_store::ArchiveSeenEntries store{
            archive_store::ArchivePlaces{file.string(), "", "", (folder / "feed.xml").string(), now}};
        const sweep::SeenEntriesRequest request{
            now, sweep::FeedSource{"https://www.csrc.gov.cn", "csrc-monitor", now}, {sweep::notificationChannel}};

        const auto started = Clock::now();
        const sweep::KeptSeenEntries kept = sweep::keepSeenEntries(store, checks, request);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        if (kept.failed) {
            std::fprintf(stderr, "seen_entries_bench: %s\n",
                         kept.messages.empty() ? "failed" : kept.messages[0].c_str());
            std::exit(1);
        }
        size = std::filesystem::file_size(file);
        if (!c.startsEmpty && c.newEachRun > 0 &&
            kept.news[0].newEntries.size() != static_cast<std::size_t>(c.newEachRun)) {
            std::fprintf(stderr, "seen_entries_bench: %s found %zu new entries, not %ld\n", c.name,
                         kept.news[0].newEntries.size(), c.newEachRun);
            std::exit(1);
        }
    }
    const Figures figures = figuresOf(times);
    std::printf("%-34s %8.2f %8.2f %8.2f %10ju\n", c.name, figures.median, figures.p95, figures.largest, size);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 200;
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("state-bench-" + std::to_string(::getpid()));
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--runs") {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--folder") {
            root = argv[i + 1];
        }
    }
    std::printf("keeping the memory for 37 regions x 20 entries in the archive, %d runs each, in %s\n", runs,
                root.c_str());
    std::printf("%-34s %8s %8s %8s %10s\n", "case", "median", "p95", "max", "archive");
    std::printf("%-34s %8s %8s %8s %10s\n", "", "ms", "ms", "ms", "bytes");
    const Case cases[] = {
        {"first-run-baseline", 0, 0, true},
        {"steady-nothing-new", 0, 0, false},
        {"steady-one-new-each-region", 0, 1, false},
        {"a-year-grown-6000-entries", 142, 1, false},
        {"an-archive-of-100000-entries", 2683, 1, false},
    };
    for (const Case& c : cases) {
        run(c, runs, root);
    }
    std::filesystem::remove_all(root);
    return 0;
}
