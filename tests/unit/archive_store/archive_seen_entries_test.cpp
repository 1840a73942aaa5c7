// SPDX-License-Identifier: MIT
// The sweep's seen entries kept in a real archive file: what a run reports,
// what it leaves pending, the earlier version's record taken in once, and a
// damaged, locked or full archive.
#include "archive_store/archive_seen_entries.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include "state_folder/old_seen_entries.hpp"
#include "sweep/keep_seen_entries.hpp"
#include "sweep/seen_entries_file.hpp"

namespace csrc::archive_store {
namespace {

namespace fs = std::filesystem;
using check::CheckResult;
using check::ListEntry;
using sweep::KeptSeenEntries;
using sweep::RegionCheck;
using sweep::SeenEntriesRequest;

// Three moments of one day, 18 December at +08:00. The default date of the entries below, 16
// December, is earlier than that day, so a first run takes such entries as known.
constexpr std::string_view morning = "2026-12-18T09:30:02+08:00";
constexpr std::string_view noon = "2026-12-18T12:30:00+08:00";
constexpr std::string_view evening = "2026-12-18T18:30:00+08:00";

// Makes the result of a region that was read without trouble. The titles are derived from the
// links, so a link listed again in a later run is the same entry in both respects.
RegionCheck check(std::size_t index, std::string_view region, std::vector<std::string_view> links,
                  std::string_view date = "2026-12-16") {
    // The date stands in the result and in each entry added below, so a single argument makes the
    // whole region older or newer.
    RegionCheck made{
        index, core::Text{region}, "https://www.csrc.gov.cn/r", {CheckResult::otherDay, core::Text{date}, "", ""}};
    for (const std::string_view url : links) {
        made.outcome.entries.push_back(ListEntry{core::Text{date}, "决定 " + core::Text{url}, core::Text{url}, ""});
    }
    return made;
}

// Joins the new entries of all regions in the order of the news. An entry without a link shows as
// an empty string instead of being left out, so the count stays right.
std::vector<core::Text> newUrls(const KeptSeenEntries& kept) {
    std::vector<core::Text> urls;
    for (const sweep::RegionNews& news : kept.news) {
        for (const ListEntry& entry : news.newEntries) {
            urls.push_back(entry.url.value_or(""));
        }
    }
    return urls;
}

// A channel that isn't in the map gives an empty list, the same as one with nothing pending. The
// links are sorted so that the tests don't depend on the order of delivery.
std::vector<core::Text> deliveredUrls(const KeptSeenEntries& kept, std::string_view channel) {
    std::vector<core::Text> urls;
    if (const auto found = kept.deliveries.find(channel); found != kept.deliveries.end()) {
        for (const sweep::PendingEntry& pending : found->second) {
            urls.push_back(pending.entry.url.value_or(""));
        }
    }
    std::sort(urls.begin(), urls.end());
    return urls;
}

class ArchiveSeenEntriesTest : public ::testing::Test {
protected:
    // The random number keeps apart two processes that run the same test at once. The data folder
    // is not made here, because the first run is expected to create it.
    void SetUp() override {
        std::random_device random;
        folder_ = fs::temp_directory_path() /
                  ("csrc-archive-store-" + core::Text{::testing::UnitTest::GetInstance()->current_test_info()->name()} +
                   "-" + std::to_string(random()));
        fs::create_directories(folder_ / "state");
    }
    void TearDown() override {
        std::error_code ignored;
        // A folder whose owner lacks the rights to it could not be emptied, so they are given back
        // first. Errors are ignored in both steps, as the data folder may not exist.
        fs::permissions(folder_ / "data", fs::perms::owner_all, ignored);
        fs::remove_all(folder_, ignored);
    }

    core::Text archiveFile() const { return (folder_ / "data" / "archive.sqlite3").string(); }
    core::Text stateFolder() const { return (folder_ / "state").string(); }

    // Gives a new store each time. What one run knows of an earlier one must therefore have gone
    // through the files, as it does between real runs.
    ArchiveSeenEntries store(std::string_view now, archive::OpenOptions options = {}) const {
        return ArchiveSeenEntries{
            ArchivePlaces{archiveFile(), (folder_ / "data").string(), stateFolder(), "", core::Text{now}}, options};
    }

    // One run of the sweep's bookkeeping over the given checks. The moment given to the store is
    // the one in the request too. Without channels nothing is asked to be held for delivery.
    KeptSeenEntries run(std::string_view now, std::vector<RegionCheck> checks,
                        std::vector<std::string_view> channels = {}, archive::OpenOptions options = {}) const {
        ArchiveSeenEntries made = store(now, options);
        return sweep::keepSeenEntries(made, checks, SeenEntriesRequest{core::Text{now}, std::nullopt, channels});
    }

    // Plays a channel that has taken everything it was handed, so that a later run does not
    // deliver it again. The channel must be among the deliveries, or at() throws.
    void deliver(std::string_view now, const KeptSeenEntries& kept, std::string_view channel) const {
        ArchiveSeenEntries made = store(now);
        ASSERT_EQ(sweep::forgetDeliveredEntries(made, channel, kept.deliveries.at(core::Text{channel})), std::nullopt);
    }

    // Sorted because a directory is listed in no particular order.
    std::vector<core::Text> stateFiles() const {
        std::vector<core::Text> names;
        for (const auto& item : fs::directory_iterator{folder_ / "state"}) {
            names.push_back(item.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

TEST_F(ArchiveSeenEntriesTest, ReportsOnlyWhatItHasNotSeenAndKeepsItPendingUntilTheChannelTakesIt) {
    const KeptSeenEntries first = run(morning, {check(9, "上海", {"https://x/s1"})}, {"notify"});
    EXPECT_FALSE(first.failed);
    // The region has no memory yet, so s1 of 16 December becomes part of the baseline and is not
    // reported.
    EXPECT_TRUE(first.news[0].firstRun);
    EXPECT_TRUE(newUrls(first).empty()) << "the baseline absorbs what is older than today";

    // The region is known by now, so s2 is news although it bears the same date as s1. What counts
    // is whether an entry was seen, no longer its date.
    const KeptSeenEntries second = run(noon, {check(9, "上海", {"https://x/s2", "https://x/s1"})}, {"notify"});
    EXPECT_FALSE(second.news[0].firstRun);
    EXPECT_EQ(newUrls(second), std::vector<core::Text>{"https://x/s2"});
    EXPECT_EQ(deliveredUrls(second, "notify"), std::vector<core::Text>{"https://x/s2"});

    // Not taken by the channel: the next run delivers it again, though it is
    // no longer new.
    const KeptSeenEntries third = run(evening, {check(9, "上海", {"https://x/s2", "https://x/s1"})}, {"notify"});
    EXPECT_TRUE(newUrls(third).empty());
    EXPECT_EQ(deliveredUrls(third, "notify"), std::vector<core::Text>{"https://x/s2"});
    // Until this call s2 stays pending, however often it is read. The fourth run shows that it is
    // gone afterwards.
    deliver(evening, third, "notify");

    const KeptSeenEntries fourth = run(evening, {check(9, "上海", {"https://x/s2", "https://x/s1"})}, {"notify"});
    EXPECT_TRUE(deliveredUrls(fourth, "notify").empty()) << "a channel that took an entry is not sent it twice";

    // Opens the file without the store, to see what is really in it. Four runs listed s1 and s2
    // between them, and two entries are expected.
    auto opened = archive::Archive::open(archiveFile());
    ASSERT_TRUE(std::holds_alternative<archive::Opened>(opened));
    const auto archived = std::get<archive::Opened>(opened).archive.count(archive::SearchQuery{});
    ASSERT_TRUE(std::holds_alternative<std::size_t>(archived));
    EXPECT_EQ(std::get<std::size_t>(archived), 2U) << "every entry read is archived, once";
}

TEST_F(ArchiveSeenEntriesTest, TakesInTheEarlierRecordOnceAndReportsNothingItHadSeen) {
    // The earlier record in two parts: s1 is seen, so it must not come up as new, and s0 is merely
    // pending, so it must still be delivered.
    sweep::SeenRecord old;
    old.regions["上海"] =
        sweep::SeenRegion{"2026-11-01T09:30:00+08:00",
                          {sweep::SeenEntry{"https://x/s1", "决定 https://x/s1", "2026-12-16",
                                            "2026-11-01T09:30:00+08:00", "2026-12-17T09:30:00+08:00"}}};
    // Found new by the last run of the earlier version, and never delivered.
    old.pending["notify"].push_back(sweep::PendingEntry{
        "上海", ListEntry{"2026-12-17", "决定 https://x/s0", "https://x/s0", ""}, "2026-12-17T09:30:00+08:00"});
    // The temporary stream is closed at the end of the statement, so the whole record is on disk
    // before the run looks for it.
    std::ofstream{folder_ / "state" / core::Text{state_folder::seenEntriesFileName}} << sweep::seenRecordText(old);

    const KeptSeenEntries first = run(morning, {check(9, "上海", {"https://x/s2", "https://x/s1"})}, {"notify"});
    EXPECT_FALSE(first.failed);
    EXPECT_FALSE(first.news[0].firstRun) << "the region was read before, by the earlier version";
    // s2 is in neither part of the old record, so it alone is new. The delivery holds s0 from the
    // old record beside it.
    EXPECT_EQ(newUrls(first), std::vector<core::Text>{"https://x/s2"});
    EXPECT_EQ(deliveredUrls(first, "notify"), (std::vector<core::Text>{"https://x/s0", "https://x/s2"}));
    EXPECT_TRUE(std::ranges::none_of(
        first.messages, [](const core::Text& message) { return message.find("首次运行") != core::Text::npos; }));
    const std::vector<core::Text> files = stateFiles();
    // The old file has been renamed, with no copy left under its first name, so a later run has
    // nothing to take in again.
    ASSERT_EQ(files.size(), 1U);
    EXPECT_TRUE(files[0].starts_with("seen-entries.json.imported-")) << files[0];

    deliver(morning, first, "notify");
    // If the record were taken in a second time, s0 would be pending again and turn up in this
    // delivery.
    const KeptSeenEntries second = run(noon, {check(9, "上海", {"https://x/s2", "https://x/s1"})}, {"notify"});
    EXPECT_TRUE(newUrls(second).empty());
    EXPECT_TRUE(deliveredUrls(second, "notify").empty());
}

// Each kind of damage must lead to the same outcome: the file is moved aside, the run says so, and
// the time of the file's last writing decides which entries count as news.
TEST_F(ArchiveSeenEntriesTest, ADamagedArchiveIsSetAsideAndWhatCameSinceItWasWrittenIsReported) {
    struct Case {
        const char* name;
        std::function<void(const core::Text&)> damage;
    };
    const std::vector<Case> cases{
        {"truncated", [](const core::Text& file) { fs::resize_file(file, 2048); }},
        {"garbage",
         [](const core::Text& file) {
             std::ofstream{file, std::ios::trunc} << "not a database at all";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away what the case before left, including the file it set aside, which would
        // otherwise be counted again.
        fs::remove_all(folder_ / "data");
        run(morning, {check(9, "上海", {"https://x/s1"}, "2026-11-20")});
        // SQLite keeps recent writes in these companion files and could use them along with the
        // damaged file. They may be gone already, in which case remove merely returns false.
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::remove(archiveFile() + suffix);
        }
        c.damage(archiveFile());
        // Last written on 1 December: what is dated since then may be news.
        const timespec times[2] = {{1796101200, 0}, {1796101200, 0}};  // 2026-12-01T05:00:00Z
        // Has to follow the damage, since writing to the file sets its time to the present. The
        // moment falls on 1 December at +08:00 as well.
        ASSERT_EQ(::utimensat(AT_FDCWD, archiveFile().c_str(), times, 0), 0);
        // The entry of 20 November lies before the last writing and is taken as known. The one of
        // 10 December lies after it and is reported, though nothing is remembered of either
        // region.
        const KeptSeenEntries after = run(
            noon, {check(9, "上海", {"https://x/s1"}, "2026-11-20"), check(1, "北京", {"https://x/b1"}, "2026-12-10")});
        EXPECT_TRUE(after.failed) << "the run says the archive was damaged";
        ASSERT_FALSE(after.messages.empty());
        EXPECT_NE(after.messages[0].find("unreadable"), core::Text::npos) << after.messages[0];
        // Dated since the damaged file was written: reported, never taken
        // silently for known.
        EXPECT_EQ(newUrls(after), std::vector<core::Text>{"https://x/b1"});
        EXPECT_NE(std::ranges::find(after.messages,
                                    "no earlier memory of seen entries could be read, so every entry "
                                    "dated 2026-12-01 or later is reported as new"),
                  after.messages.end());
        // Counted by the start of the name, since what follows the prefix is not fixed here. One
        // file is enough.
        std::size_t setAside = 0;
        for (const auto& item : fs::directory_iterator{folder_ / "data"}) {
            setAside += item.path().filename().string().starts_with("archive.sqlite3.unreadable-") ? 1 : 0;
        }
        EXPECT_GE(setAside, 1U);
    }
}

// Two failures that must not be mixed up: an archive that can't be read leaves the run without any
// news, while one that can't be written leaves the news to be found again.
TEST_F(ArchiveSeenEntriesTest, AnArchiveItCannotUseTellsNothingAndAFullOneKeepsThisRunsNewsForTheNext) {
    run(morning, {check(9, "上海", {"https://x/s1"})});

    // Another program holds the write lock past the busy timeout.
    {
        auto opened = archive::Archive::open(archiveFile());
        ASSERT_TRUE(std::holds_alternative<archive::Opened>(opened));
        archive::Archive& other = std::get<archive::Opened>(opened).archive;
        // Held until the end of this block. Declared after the archive it belongs to, it is
        // released before that archive is closed, and before the next part needs to write.
        auto held = other.beginWrite();
        ASSERT_TRUE(std::holds_alternative<archive::WriteTransaction>(held));
        // A timeout of 50 ms makes the run give up soon. s2 has never been seen, but without the
        // archive the run can't know that, so it must not claim it.
        const KeptSeenEntries locked = run(noon, {check(9, "上海", {"https://x/s2", "https://x/s1"})}, {},
                                           archive::OpenOptions{std::chrono::milliseconds{50}, std::nullopt});
        EXPECT_TRUE(locked.failed);
        EXPECT_TRUE(locked.unread);
        EXPECT_TRUE(newUrls(locked).empty()) << "nothing is known to be new";
    }

    // A disk too full for this run's writes: nothing of it is kept, so its
    // news is news again to the next run.
    std::vector<std::string_view> many;
    std::vector<core::Text> links;
    for (int at = 0; at < 400; ++at) {
        // The padding gives the 400 links more than 120000 bytes of text, to outgrow the limit set
        // for the next run.
        links.push_back("https://x/full-" + std::to_string(at) + core::Text(300, 'x'));
    }
    // The views are taken once all links are in place. While the vector still grows its strings
    // are moved, and views of them could be left dangling.
    for (const core::Text& link : links) {
        many.push_back(link);
    }
    // s1 is known since the first run, so it adds nothing to the 400 entries expected at the end.
    many.push_back("https://x/s1");
    const KeptSeenEntries full =
        run(noon, {check(9, "上海", many)}, {}, archive::OpenOptions{std::chrono::milliseconds{1000}, 40});
    EXPECT_TRUE(full.failed);
    EXPECT_TRUE(full.unwritten);
    // Without the limit the same list is kept. All 400 links are new here, which shows that the
    // failed run left none of them behind as seen.
    const KeptSeenEntries next = run(evening, {check(9, "上海", many)});
    EXPECT_FALSE(next.failed);
    EXPECT_EQ(newUrls(next).size(), 400U);
}

TEST_F(ArchiveSeenEntriesTest, TwoRunsAtOnceBothKeepTheirEntries) {
    // Creates the archive and one entry for each region before the processes part. The store is
    // closed by the time of the fork, as an SQLite connection must not be carried into a child.
    run(morning, {check(1, "北京", {"https://x/b0"}), check(9, "上海", {"https://x/s0"})});
    std::vector<pid_t> children;
    for (const std::string_view region : {"北京", "上海"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child ends with _exit, so it neither goes back to the test runner nor clears away
        // the folder that the parent and the other child still use.
        if (child == 0) {
            std::vector<std::string_view> links;
            std::vector<core::Text> owned;
            for (int at = 0; at < 30; ++at) {
                owned.push_back("https://x/" + core::Text{region} + "/" + std::to_string(at));
            }
            // The views are taken after all the strings have been added, for the growing vector
            // moves them.
            links.assign(owned.begin(), owned.end());
            bool failed = false;
            for (int round = 0; round < 5; ++round) {
                // Once a round has failed the later ones are skipped, and the exit status tells
                // the parent. Five rounds make it likely that the two processes meet at the file.
                failed = failed || run(noon, {check(9, region, links)}).failed;
            }
            ::_exit(failed ? 1 : 0);
        }
        children.push_back(child);
    }
    // Both children have to end before the archive is counted. A child killed by a signal fails
    // here too, not just one with a status other than 0.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto opened = archive::Archive::open(archiveFile());
    ASSERT_TRUE(std::holds_alternative<archive::Opened>(opened));
    archive::Archive& archive = std::get<archive::Opened>(opened).archive;
    for (const std::string_view region : {"北京", "上海"}) {
        const auto entries = archive.regionEntries(region);
        ASSERT_TRUE(std::holds_alternative<std::vector<archive::StoredEntry>>(entries));
        // One entry from the first run and 30 from the child. The five rounds repeat the same
        // links and must not add to them, and a write lost to the other process would show as a
        // smaller number.
        EXPECT_EQ(std::get<std::vector<archive::StoredEntry>>(entries).size(), 31U) << region;
    }
}

TEST_F(ArchiveSeenEntriesTest, ClosesItsOwnFolderToOthers) {
    // Made before the run, so that a folder which already exists is tested and not one the store
    // creates. The chmod that follows opens it to all whatever the umask is.
    fs::create_directories(folder_ / "data");
    ::chmod((folder_ / "data").c_str(), 0777);
    EXPECT_FALSE(run(morning, {check(9, "上海", {"https://x/s1"})}).failed);
    struct stat status {};
    ASSERT_EQ(::stat((folder_ / "data").c_str(), &status), 0);
    // The mask drops the bits for the file type and keeps all the permission bits, so that the
    // owner's rights are the whole of what remains.
    EXPECT_EQ(status.st_mode & 07777, 0700U);
}

}  // namespace
}  // namespace csrc::archive_store
