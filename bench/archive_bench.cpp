// SPDX-License-Identifier: MIT
// What the archive costs: filled with synthetic entries of realistic Chinese
// titles and 文号 (eight regions, ten years of dates), the time of a search
// through the full-text index and of one by a scan, of what a sweep adds
// (37 regions x 20 entries upserted in one transaction), of opening with
// its check, and the database's size per entry; then, with a decision kept
// behind every entry (a company and up to twelve persons, each with a
// warning and a fine), the time of reading the decisions of a search's
// results at once, as --search does for its outputs and its screening.
//
//   archive_bench [--entries N] [--runs N] [--folder DIR] [--keep]
//
// --keep leaves the database in the folder, to be looked into.
//
// Prints one line a case: its name, then the median, 95th percentile and
// largest time in milliseconds, and the entries it found or wrote.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.hpp"
#include "check/region_directory.hpp"

namespace {

namespace archive = csrc::archive;
namespace check = csrc::check;
using Clock = std::chrono::steady_clock;

// Fills an archive on disk from seeded random draws, closes it to weigh the files, then opens it
// again and times one kind of call after another. The timed cases go through timed(), which
// collects milliseconds, and print(), which reduces them to three figures; the two fills time
// themselves once. The order in main matters: the plain searches run before the sweeps add
// entries, and the decisions come last because they attach to entries that already exist. Each
// failure of the store ends the process through valueOf or done, so the figures that are printed
// come from calls that succeeded.
constexpr std::size_t sweepRegions = 37;
// With sweepRegions this makes 37 x 20 = 740 entries a sweep. The regions are taken as indexes 0
// to 36 of check::regionDirectory, so the directory must hold at least 37.
constexpr std::size_t sweepEntries = 20;
// The head office and seven busy bureaus, with their 文号's prefix.
constexpr std::array<std::pair<std::size_t, std::string_view>, 8> filledRegions{
    {{0, ""}, {1, "京"}, {9, "沪"}, {10, "苏"}, {11, "浙"}, {19, "粤"}, {20, "深"}, {24, "川"}}};

// Unwraps a result that holds either a failure or a value. std::exit does not unwind the stack, so
// an open store or transaction in a caller is not destroyed on this path, and the folder stays on
// disk because main's last removal is not reached.
template <class Value>
Value valueOf(archive::Result<Value> result, const char* doing) {
    if (auto* const failure = std::get_if<archive::Failure>(&result)) {
        std::fprintf(stderr, "archive_bench: %s: %s\n", doing, failure->why.c_str());
        std::exit(1);
    }
    // The result was taken by value, so its content can be moved out; this lets values that should
    // not be copied, such as an open archive or a transaction, pass through.
    return std::move(std::get<Value>(result));
}

// The counterpart of valueOf for calls that return no value. Mind the sense of the test: an
// outcome that is true carries a failure, and an empty one means success.
void done(const archive::Outcome& outcome, const char* doing) {
    if (outcome) {
        std::fprintf(stderr, "archive_bench: %s: %s\n", doing, outcome->why.c_str());
        std::exit(1);
    }
}

// Titles and 文号 built the way the lists write them, from names no list
// holds.
class Titles {
public:
    // 20 x 20 x 15 x 4 = 24,000 companies are possible, against 40 x 30 = 1,200 persons, so names
    // repeat often in a large fill. A given word and trade meet in one company of 300, a given
    // full name in one person of 1,200.
    std::string company() { return pick(cities) + pick(words) + pick(trades) + pick(forms); }
    std::string person() { return pick(surnames) + pick(givenNames); }
    // Picks one of ten equally likely draws, and the repeated case labels are the weights. Six in
    // ten titles name a person (0 to 2, 4, 7 and 9), six in ten a company (0 to 2, 5, 6 and 8),
    // and six in ten contain 决定书 (0 to 4 and 9). Changing the cases changes how many entries the
    // searches in main find.
    std::string title(std::string_view region, bool headOffice, int year, int number) {
        const std::string bureau = headOffice ? "中国证监会" : "中国证监会" + std::string{region} + "监管局";
        switch (std::uniform_int_distribution<int>{0, 9}(random_)) {
            case 0:
            case 1:
            case 2:
                return bureau + "行政处罚决定书（" + company() + "、" + person() + "等" +
                       std::to_string(std::uniform_int_distribution<int>{2, 12}(random_)) + "名责任人员）";
            case 3:
                // The one form that repeats the year and number in the title; in the others they
                // appear just in the record's number field.
                return bureau + "行政处罚决定书〔" + std::to_string(year) + "〕" + std::to_string(number) + "号";
            case 4:
                return bureau + "市场禁入决定书（" + person() + "）";
            case 5:
            case 6:
                return "关于对" + company() + "采取出具警示函措施的决定";
            case 7:
                return "关于对" + person() + "采取监管谈话措施的决定";
            case 8:
                return std::string{headOffice ? "中国证监会" : std::string{region} + "证监局"} + "关于对" + company() +
                       "采取责令改正措施的决定";
            default:
                return bureau + "行政处罚决定书（" + person() + "）";
        }
    }
    // Lends out the same engine that the names are drawn from, so a caller's draws and the titles'
    // draws form one sequence. One draw more or less anywhere changes everything generated after
    // it.
    std::mt19937& random() { return random_; }

private:
    // The array's size is deduced, so a list can grow without a change here. The distribution
    // includes both bounds, hence N - 1 as the upper one.
    template <std::size_t N>
    std::string pick(const std::array<std::string_view, N>& from) {
        return std::string{from[std::uniform_int_distribution<std::size_t>{0, N - 1}(random_)]};
    }

    static constexpr std::array<std::string_view, 20> cities{"北京", "上海", "深圳", "广州", "杭州", "南京", "成都",
                                                             "武汉", "西安", "天津", "重庆", "苏州", "厦门", "青岛",
                                                             "大连", "宁波", "长沙", "郑州", "济南", "合肥"};
    static constexpr std::array<std::string_view, 20> words{"华信",   "天元", "康泰", "恒通", "金马", "中科", "东方",
                                                            "新纪元", "永泰", "宏达", "瑞丰", "博远", "海川", "鼎盛",
                                                            "汇金",   "长江", "信达", "祥和", "万家", "国泰"};
    static constexpr std::array<std::string_view, 15> trades{"科技",   "药业", "实业", "投资", "电子",
                                                             "新材料", "能源", "证券", "传媒", "地产",
                                                             "食品",   "机械", "环保", "化工", "物流"};
    static constexpr std::array<std::string_view, 4> forms{"股份有限公司", "有限公司", "集团股份有限公司",
                                                           "有限责任公司"};
    static constexpr std::array<std::string_view, 40> surnames{
        "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱",
        "胡", "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯",
        "邓", "曹", "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡"};
    static constexpr std::array<std::string_view, 30> givenNames{
        "伟", "芳", "娜",   "敏", "静", "丽",   "强",   "磊",   "军",   "洋",   "勇",   "艳",   "杰",   "娟",   "涛",
        "明", "超", "秀英", "霞", "平", "志强", "建华", "建国", "玉兰", "海燕", "春梅", "国强", "晓东", "立新", "文"};
    // A fixed seed, so that runs of the same build fill the archive with the same data and their
    // times can be compared. The generated data may differ with another compiler or standard
    // library, as neither the distributions' algorithm nor the order in which the parts of a name
    // are drawn is fixed by the language.
    std::mt19937 random_{20261218};
};

// "/shanghai/c103874/" of the region's page path.
std::string pathOf(std::size_t region) {
    const std::string_view path = check::regionDirectory[region].pagePath;
    // Keeps everything up to and including the third slash. For "/shanghai/c103874/" the second
    // slash is at 9 and the third at 17, so 18 characters are taken and a page name behind them is
    // dropped. The path must begin with a slash and hold three of them: without the third, npos +
    // 1 wraps to 0 and the result is empty.
    return std::string{path.substr(0, path.find('/', path.find('/', 1) + 1) + 1)};
}

// Region and serial together make the identity, so the same pair stands for the same entry on a
// later call. The sweeps rely on this to meet entries again, the fill on its serials being
// distinct.
archive::EntryRecord recordOf(std::size_t region, long serial, std::string title, std::string date, std::string number,
                              bool withManuscriptId) {
    const std::string identity = "www.csrc.gov.cn" + pathOf(region) + "content_" + std::to_string(serial) + ".shtml";
    // Room for the 32 hexadecimal digits and the closing null. The second half is the serial
    // itself, which keeps the ids of different serials apart whatever the first half comes to.
    std::array<char, 40> manuscript{};
    std::snprintf(manuscript.data(), manuscript.size(), "%016lx%016lx",
                  static_cast<unsigned long>(serial) * 2654435761UL, static_cast<unsigned long>(serial));
    // The identity is copied, not moved, because the address further down in the same list is
    // built from it.
    return archive::EntryRecord{std::string{check::regionDirectory[region].displayName},
                                identity,
                                std::move(title),
                                std::move(date),
                                std::move(number),
                                "https://" + identity,
                                withManuscriptId ? std::optional<std::string>{manuscript.data()} : std::nullopt};
}

// Padded with zeros to a fixed width, as in 2016-01-01, so that comparing these texts orders them
// as dates. The return builds a string from the buffer before the buffer goes away.
std::string dateText(std::chrono::sys_days day) {
    const std::chrono::year_month_day date{day};
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text.data();
}

// Ten years of decisions, each first seen the day it is dated.
double fill(archive::Archive& store, std::size_t entries) {
    // The time measured below includes drawing and composing the synthetic texts, not just the
    // store's work.
    Titles titles;
    const std::chrono::sys_days first{std::chrono::year{2016} / 1 / 1};
    // Both ends count: 2016 to 2025 has 3,653 days with its three leap years, so offset 3652 is
    // 2025-12-31.
    std::uniform_int_distribution<int> dayOf{0, 3652};
    std::uniform_int_distribution<std::size_t> regionOf{0, filledRegions.size() - 1};
    const auto started = Clock::now();
    // Commits every 10,000 entries instead of one by one or all at once. 25,000 entries make
    // transactions of 10,000, 10,000 and 5,000, the last cut short by the min in the inner loop.
    constexpr std::size_t batch = 10'000;
    for (std::size_t from = 0; from < entries; from += batch) {
        archive::WriteTransaction transaction = valueOf(store.beginWrite(), "starting the fill");
        for (std::size_t i = from; i < std::min(entries, from + batch); ++i) {
            const auto& [region, prefix] = filledRegions[regionOf(titles.random())];
            const std::chrono::sys_days day = first + std::chrono::days{dayOf(titles.random())};
            const int year = static_cast<int>(std::chrono::year_month_day{day}.year());
            const int number = std::uniform_int_distribution<int>{1, 150}(titles.random());
            const std::string date = dateText(day);
            std::string title = titles.title(check::regionDirectory[region].displayName, region == 0, year, number);
            std::string numberText =
                std::string{prefix} + "〔" + std::to_string(year) + "〕" + std::to_string(number) + "号";
            // The date is used twice among these arguments, whose order of evaluation is not
            // fixed, so it must not be moved like the title and the number. The loop index serves
            // as serial, which makes every identity new, and every second entry gets a manuscript
            // id.
            valueOf(store.upsertEntry(transaction,
                                      recordOf(region, static_cast<long>(i), std::move(title), date,
                                               std::move(numberText), i % 2 == 0),
                                      date + "T18:30:00+08:00"),
                    "filling");
        }
        done(transaction.commit(), "committing the fill");
    }
    return std::chrono::duration<double>(Clock::now() - started).count();
}

// A decision behind each entry: a company and up to twelve persons with
// their roles, each warned and fined, and a body of a realistic length.
double fillDecisions(archive::Archive& store, std::size_t entries) {
    Titles names;
    // An empty text with no region, date or limit asks for all entries. The listing is done before
    // the clock starts, so it is not part of the returned time.
    const std::vector<archive::StoredEntry> every =
        valueOf(store.search(archive::SearchQuery{"", {}, {}, {}, std::nullopt}), "listing the entries");
    const auto started = Clock::now();
    constexpr std::size_t batch = 10'000;
    const std::string body(1'500, 'x');
    // The sweeps have run by now, so the list is longer than the filled entries: by default
    // 100,000 + 740 + 51 x 37 = 102,627. The bound gives the first 100,000 of the list a decision
    // and leaves the rest without one.
    for (std::size_t from = 0; from < std::min(entries, every.size()); from += batch) {
        archive::WriteTransaction transaction = valueOf(store.beginWrite(), "starting the decisions' fill");
        for (std::size_t i = from; i < std::min({entries, every.size(), from + batch}); ++i) {
            // Made anew for each entry, so that no party of the previous decision is carried over.
            // The names are fresh draws and need not be those in the entry's title.
            archive::EntryDetails details;
            const std::string company = names.company();
            const std::vector<archive::DetailMeasure> measures{{"warning", std::nullopt, std::nullopt},
                                                               {"fine", "500000", std::nullopt}};
            details.parties.push_back(
                archive::DetailParty{company, "company", measures, std::nullopt, std::nullopt, std::nullopt});
            const int persons = std::uniform_int_distribution<int>{0, 12}(names.random());
            for (int p = 0; p < persons; ++p) {
                details.parties.push_back(
                    archive::DetailParty{names.person(), "person", measures, company + "董事", 1970 + p, std::nullopt});
            }
            details.text = "当事人：" + company + "\n" + body;
            // The sum of the parties' fines, the company's included: 500000 with no person,
            // 6500000 with twelve. It has to change along with the amount in the measures above.
            details.fine = std::to_string(500'000 * (persons + 1));
            details.decisionDate = every[i].record.date;
            details.attempts = 1;
            details.lastAttempt = "2026-12-18T09:30:00+08:00";
            done(store.saveDetails(transaction, every[i].id, details), "keeping a decision");
        }
        done(transaction.commit(), "committing the decisions' fill");
    }
    return std::chrono::duration<double>(Clock::now() - started).count();
}

struct Figures {
    double median, p95, largest;
};

// Takes a copy to sort, so the caller's times keep their order. It needs at least one time,
// because size() - 1 would wrap on an empty vector; main keeps the number of runs at 1 or more.
Figures figuresOf(std::vector<double> milliseconds) {
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto at = [&](double share) {
        // The position is cut down to a whole index, with no interpolation. Of 50 times the median
        // is index 24 and the 95th percentile index 46 (from 46.55); of 10 times the latter is
        // index 8, the second largest.
        return milliseconds[static_cast<std::size_t>(share * static_cast<double>(milliseconds.size() - 1))];
    };
    return {at(0.5), at(0.95), milliseconds.back()};
}

void print(const char* name, const std::vector<double>& times, std::size_t count) {
    const Figures figures = figuresOf(times);
    std::printf("%-36s %8.2f %8.2f %8.2f %8zu\n", name, figures.median, figures.p95, figures.largest, count);
}

// Calls run once more than it returns times. This matters for a run that changes the archive: 50
// runs of a sweep write 51 times.
template <class Run>
std::vector<double> timed(int runs, Run&& run) {
    run();  // once to warm the page cache, as a search after the first finds it
    std::vector<double> times;
    for (int n = 0; n < runs; ++n) {
        const auto started = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    }
    return times;
}

void search(archive::Archive& store, const char* name, archive::SearchQuery query, int runs) {
    std::size_t found = 0;
    // Each run overwrites the count, so the one printed is that of the last run. The time covers
    // building the vector of results as well as the search.
    const std::vector<double> times = timed(runs, [&] { found = valueOf(store.search(query), "searching").size(); });
    print(name, times, found);
}

// A search's results and their decisions, read at once.
void searchWithDecisions(archive::Archive& store, const char* name, archive::SearchQuery query, int runs) {
    std::size_t read = 0;
    // Two calls are timed as one: the search, then a single request for the details of all the ids
    // it found.
    const std::vector<double> times = timed(runs, [&] {
        const std::vector<archive::StoredEntry> found = valueOf(store.search(query), "searching");
        std::vector<archive::EntryId> ids;
        ids.reserve(found.size());
        for (const archive::StoredEntry& entry : found) {
            ids.push_back(entry.id);
        }
        const auto decisions = valueOf(store.detailsOfEach(ids), "reading the decisions");
        // Counts the entries that have details, not the results of the search, so the printed
        // number can be smaller than what the search found.
        read = static_cast<std::size_t>(
            std::count_if(decisions.begin(), decisions.end(), [](const auto& details) { return details.has_value(); }));
    });
    print(name, times, read);
}

// One sweep's upserts, first-run marks and pending deliveries: 37 regions
// of 20 entries, the newest `newest` in each.
std::size_t sweepRun(archive::Archive& store, long newest, const std::string& now) {
    std::size_t added = 0;
    // The whole sweep is one transaction, so its time includes one commit, however many entries it
    // writes.
    archive::WriteTransaction transaction = valueOf(store.beginWrite(), "starting a sweep's transaction");
    std::vector<archive::EntryId> news;
    for (std::size_t region = 0; region < sweepRegions; ++region) {
        const std::string name{check::regionDirectory[region].displayName};
        // The mark is written when the region has none yet, which is the case in the first sweep;
        // the timed ones after it just pay for the reading.
        if (!valueOf(store.regionFirstRun(name), "reading a first run")) {
            done(store.markRegionFirstRun(transaction, name, now), "marking a first run");
        }
        for (std::size_t n = 0; n < sweepEntries; ++n) {
            // Counts down from the newest: with newest 0 the serials are 1000000 to 999981, with
            // newest 1 they are 1000001 to 999982. Raising newest by one therefore brings one
            // unknown entry a region and 19 known ones.
            const long serial = 1'000'000 + newest - static_cast<long>(n);
            const archive::Upserted upserted = valueOf(
                store.upsertEntry(transaction,
                                  recordOf(region, serial,
                                           "中国证监会" + name + "监管局行政处罚决定书〔2026〕" +
                                               std::to_string(serial % 1000) + "号",
                                           "2026-12-17", "〔2026〕" + std::to_string(serial % 1000) + "号", false),
                                  now),
                "upserting a sweep's entry");
            if (upserted.isNew) {
                news.push_back(upserted.id);
            }
        }
    }
    // Runs for both channels even when nothing is new, with an empty list then. The first sweep
    // passes its 740 new entries twice, once a channel.
    for (const char* channel : {"notify", "exec"}) {
        done(store.addPending(transaction, news, channel, now), "adding pending deliveries");
    }
    added = news.size();
    done(transaction.commit(), "committing a sweep's transaction");
    return added;
}

// Adds the write-ahead log to the database file, since pages not yet copied back are held there. A
// file that is absent counts as 0; the error has to be looked at because file_size then returns
// the largest possible number.
std::uintmax_t sizeOf(const std::filesystem::path& database) {
    std::uintmax_t size = 0;
    for (const char* suffix : {"", "-wal"}) {
        std::error_code error;
        const auto part = std::filesystem::file_size(database.string() + suffix, error);
        size += error ? 0 : part;
    }
    return size;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t entries = 100'000;
    int runs = 50;
    // The random number keeps benches that run at the same time out of each other's folder.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("archive-bench-" + std::to_string(std::random_device{}()));
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Handled before the check for a value because it takes none; otherwise it would be
        // ignored as the last argument.
        if (option == "--keep") {
            keep = true;
            continue;
        }
        if (i + 1 == argc) {
            break;
        }
        ++i;
        if (option == "--entries") {
            // Text that is not a number reads as 0 and becomes 1, so the divisions by the number
            // of entries below always have a divisor.
            entries = static_cast<std::size_t>(std::max(1L, std::atol(argv[i])));
        } else if (option == "--runs") {
            runs = std::max(1, std::atoi(argv[i]));
        } else if (option == "--folder") {
            root = argv[i];
        }
    }
    std::filesystem::remove_all(root);
    const std::filesystem::path database = root / "archive.sqlite3";
    std::printf("the archive of %zu entries in %s, %d runs a case\n", entries, database.c_str(), runs);
    {
        archive::Archive store = std::move(valueOf(archive::Archive::open(database.string()), "opening").archive);
        const double seconds = fill(store, entries);
        std::printf("%-36s %8.2f s, %.3f ms an entry\n", "fill", seconds,
                    seconds * 1000 / static_cast<double>(entries));
    }
    // Closed: the log is copied into the database and removed.
    const std::uintmax_t size = sizeOf(database);
    std::printf("%-36s %8.0f bytes (%ju bytes in all)\n", "size-per-entry",
                static_cast<double>(size) / static_cast<double>(entries), size);

    std::printf("%-36s %8s %8s %8s %8s\n", "case", "median", "p95", "max", "entries");
    std::printf("%-36s %8s %8s %8s\n", "", "ms", "ms", "ms");
    // Each run opens the archive and lets it go at once, so closing is timed too. It runs before
    // the store below is opened, at most 10 times, and the last column shows the size of the
    // archive, not a count of results.
    print("open-with-quick-check",
          timed(std::min(runs, 10), [&] { valueOf(archive::Archive::open(database.string()), "opening"); }), entries);

    archive::Archive store = std::move(valueOf(archive::Archive::open(database.string()), "opening").archive);
    // One of 1,200 possible persons: with 100,000 entries, 60,000 titles name a person, so about
    // 50 hold this name. The company below is expected in about 200 titles and 决定书 in about
    // 60,000, so the cases range from few results to many.
    search(store, "search-three-characters-name", {"王志强", {}, {}, {}, std::nullopt}, runs);
    search(store, "search-three-characters-company", {"华信科", {}, {}, {}, std::nullopt}, runs);
    search(store, "search-a-number", {"沪〔2021〕66号", {}, {}, {}, std::nullopt}, runs);
    search(store, "search-three-characters-everywhere", {"决定书", {}, {}, {}, std::nullopt}, runs);
    search(store, "search-three-characters-everywhere-100", {"决定书", {}, {}, {}, 100}, runs);
    // The given name alone is one of 30, so about 2,000 of 100,000 titles hold it. The next case
    // narrows the same text by region and dates.
    search(store, "search-two-characters", {"志强", {}, {}, {}, std::nullopt}, runs);
    search(store, "search-two-characters-in-a-region", {"志强", {"上海"}, "2020-01-01", "2025-12-31", std::nullopt},
           runs);
    search(store, "list-the-newest-100", {"", {}, {}, {}, 100}, runs);

    // The first sweep adds 740 entries; each later run meets them again.
    sweepRun(store, 0, "2026-12-18T09:30:00+08:00");
    std::size_t written = 0;
    const std::vector<double> known = timed(runs, [&] { written = sweepRun(store, 0, "2026-12-18T15:30:00+08:00"); });
    print("sweep-37x20-nothing-new", known, written);
    long newest = 0;
    // The counter is raised on each call, the warming one included, so every run finds 37 entries
    // it has not seen. With a fixed number this would measure the same as the case before.
    const std::vector<double> oneNew =
        timed(runs, [&] { written = sweepRun(store, ++newest, "2026-12-18T15:30:00+08:00"); });
    print("sweep-37x20-one-new-each-region", oneNew, written);

    const double decisionSeconds = fillDecisions(store, entries);
    std::printf("%-36s %8.2f s, %.3f ms a decision\n", "fill-decisions", decisionSeconds,
                decisionSeconds * 1000 / static_cast<double>(entries));
    searchWithDecisions(store, "decisions-of-the-newest-100", {"", {}, {}, {}, 100}, runs);
    searchWithDecisions(store, "decisions-of-a-name", {"王志强", {}, {}, {}, std::nullopt}, runs);
    // Held to 10 runs because each reads the whole archive. The count printed leaves out the
    // entries the sweeps added beyond those given a decision.
    searchWithDecisions(store, "decisions-of-every-entry", {"", {}, {}, {}, std::nullopt}, std::min(runs, 10));
    if (!keep) {
        std::filesystem::remove_all(root);
    }
    return 0;
}
