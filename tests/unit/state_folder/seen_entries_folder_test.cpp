// SPDX-License-Identifier: MIT
#include "state_folder/seen_entries_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "sweep/keep_seen_entries.hpp"
#include "sweep/seen_entries_file.hpp"

namespace csrc::state_folder {
namespace {

namespace fs = std::filesystem;

// Gives each test a path under the temporary folder but does not create it, so that
// SeenEntriesFolder has to make the missing folders itself. Tests that need the folder beforehand
// create it on their own.
class SeenEntriesFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("seen-entries-folder-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // One level below folder_, which leaves room beside the state folder for things a test needs
    // but the store should not see as its own, such as the FIFO.
    core::Text state() const { return (folder_ / "state").string(); }
    core::Text seenEntriesPath() const { return state() + "/" + core::Text{seenEntriesFileName}; }
    // A file that is missing or cannot be opened gives an empty text, not an error.
    static core::Text read(const core::Text& file) {
        std::ifstream in{file, std::ios::binary};
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // Reads the entries back from disk through the real parser, so the tests check what was stored
    // and not what a store object remembers. A record that does not parse fails the test and gives
    // an empty map.
    sweep::SeenEntries seen() const {
        auto parsed = sweep::parseSeenRecord(read(seenEntriesPath()));
        EXPECT_TRUE(std::holds_alternative<sweep::SeenRecord>(parsed));
        return std::holds_alternative<sweep::SeenRecord>(parsed) ? std::get<sweep::SeenRecord>(parsed).regions
                                                                 : sweep::SeenEntries{};
    }

    fs::path folder_;
};

// A region's check whose list page showed the given links, in that order. Title and date are the
// same for each, so only the link tells two entries apart.
sweep::RegionCheck check(std::size_t index, std::string_view region, std::vector<core::Text> links) {
    sweep::RegionCheck made{
        index, core::Text{region}, "https://www.csrc.gov.cn/r", {check::CheckResult::otherDay, "2026-12-16", "", ""}};
    for (const core::Text& url : links) {
        made.outcome.entries.push_back(check::ListEntry{"2026-12-16", "决定", url, ""});
    }
    return made;
}

// The same moment for each run in these tests; it is also where the stamp 20261218-093002 of a
// file set aside comes from.
const sweep::SeenEntriesRequest request{"2026-12-18T09:30:02+08:00", std::nullopt};

TEST_F(SeenEntriesFolderTest, MakesItsFolderForTheUserAloneAndKeepsTheSeenEntriesThere) {
    SeenEntriesFolder store{state(), ""};
    const sweep::KeptSeenEntries kept =
        sweep::keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/1"})}, request);
    EXPECT_FALSE(kept.failed);
    struct stat status {};
    ASSERT_EQ(::stat(state().c_str(), &status), 0);
    // The mask drops the file type bits and leaves the permissions: 0700 gives the owner
    // everything, group and others nothing.
    EXPECT_EQ(status.st_mode & 0777, 0700U);
    EXPECT_EQ(seen().at("上海").entries.size(), 1U);
}

TEST_F(SeenEntriesFolderTest, SetsADamagedFileAsideUnderADatedNameAndKeepsItsContent) {
    fs::create_directories(state());
    // The JSON breaks off after the region's name, as when a write is cut short.
    std::ofstream{seenEntriesPath()} << "{\"format\":1,\"regions\":{\"上海\":";
    SeenEntriesFolder store{state(), ""};
    const sweep::KeptSeenEntries kept =
        sweep::keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/1"})}, request);
    EXPECT_TRUE(kept.failed) << "news may have come since: the run says so";
    const core::Text aside = seenEntriesPath() + ".unreadable-20261218-093002";
    EXPECT_EQ(read(aside), "{\"format\":1,\"regions\":{\"上海\":");
    ASSERT_FALSE(kept.messages.empty());
    EXPECT_NE(kept.messages[0].find(aside), core::Text::npos) << kept.messages[0];
    // The damage does not stop the run: a new file takes the place of the old one and holds the
    // entry just read.
    EXPECT_EQ(seen().at("上海").entries.size(), 1U);
}

// Four processes make 25 runs each on the same file. Each run reads the record, adds an entry and
// writes it back, so two runs overlapping without a lock would lose one of the entries.
TEST_F(SeenEntriesFolderTest, RunsAtOnceLoseNoneOfEachOthersEntries) {
    constexpr int runners = 4;
    constexpr int runsEach = 25;
    std::vector<pid_t> children;
    for (int runner = 0; runner < runners; ++runner) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child reports by its exit status alone, since a failed expectation in it would not
        // reach the parent. It leaves through _exit so that it neither goes on with the test,
        // whose TearDown would delete the shared folder, nor flushes output buffers copied from
        // the parent.
        if (child == 0) {
            bool allKept = true;
            for (int run = 0; run < runsEach; ++run) {
                // Each run reads one new entry of its own on a list all runners share.
                SeenEntriesFolder store{state(), ""};
                const core::Text url = "https://x/" + std::to_string(runner) + "/" + std::to_string(run);
                // The call stands before "&& allKept" so that it is made even after an earlier
                // failure; the other way round, the remaining runs would be skipped.
                allKept =
                    !sweep::keepSeenEntries(store, std::vector{check(1, "北京", {url})}, request).failed && allKept;
            }
            ::_exit(allKept ? 0 : 1);
        }
        children.push_back(child);
    }
    // All children must have ended before the file is read below, or the count could miss entries
    // still to come.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 4 runners times 25 runs, each with a link of its own, make 100 entries.
    EXPECT_EQ(seen().at("北京").entries.size(), static_cast<std::size_t>(runners * runsEach));
    // Nothing left beside the seen entries' file, its previous generation and its lock.
    std::vector<core::Text> names;
    for (const auto& item : fs::directory_iterator{state()}) {
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // The expected names stand in sorted order. A temporary file left behind by one of the runs
    // would show up here as a fourth name.
    EXPECT_EQ(names, (std::vector<core::Text>{core::Text{seenEntriesFileName},
                                              core::Text{seenEntriesFileName} + core::Text{previousSuffix},
                                              core::Text{lockFileName}}));
}

TEST_F(SeenEntriesFolderTest, TightensAFolderOthersCouldWriteIn) {
    fs::create_directories(state());
    // The mode is set with chmod because the one given when a folder is created is narrowed by the
    // umask.
    ASSERT_EQ(::chmod(state().c_str(), 0777), 0);
    SeenEntriesFolder store{state(), ""};
    EXPECT_FALSE(sweep::keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/1"})}, request).failed);
    struct stat status {};
    ASSERT_EQ(::stat(state().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700U);
}

TEST_F(SeenEntriesFolderTest, RecoversFromThePreviousGenerationWhenTheFileIsDamaged) {
    {
        // Two runs build the two generations: after the first the file holds x/1; after the second
        // it holds x/2 and x/1, and the previous generation x/1 alone. The block ends this store
        // before the file is damaged, so a new one has to start from the disk.
        SeenEntriesFolder store{state(), ""};
        sweep::keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/1"})}, request);
        sweep::keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/2", "https://x/1"})}, request);
    }
    std::ofstream{seenEntriesPath(), std::ios::trunc} << "{\"format\":1,";
    SeenEntriesFolder store{state(), ""};
    const sweep::KeptSeenEntries kept = sweep::keepSeenEntries(
        store, std::vector{check(9, "上海", {"https://x/3", "https://x/2", "https://x/1"})}, request);
    EXPECT_TRUE(kept.failed);
    // The list of x/3, x/2 and x/1 is compared with the previous generation's x/1, which leaves
    // x/3 and x/2 in the order of the list.
    ASSERT_EQ(kept.news.size(), 1U);
    // The previous generation knew only the first entry: both later ones are
    // told, which may repeat one, and loses none.
    ASSERT_EQ(kept.news[0].newEntries.size(), 2U);
    EXPECT_EQ(kept.news[0].newEntries[0].url, "https://x/3");
    EXPECT_EQ(kept.news[0].newEntries[1].url, "https://x/2");
}

// The seen entries' name leads to a FIFO with no writer, where a plain open for reading would
// block. The store has to answer "unreadable" instead, with the reason in the text.
TEST_F(SeenEntriesFolderTest, RefusesWhatIsNoFileWithoutWaitingOnIt) {
    fs::create_directories(state());
    const core::Text fifo = (folder_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, seenEntriesPath());
    SeenEntriesFolder store{state(), ""};
    const sweep::StoredSeenEntries stored = store.readSeenEntries();
    EXPECT_EQ(stored.kind, sweep::StoredSeenEntries::Kind::unreadable);
    EXPECT_NE(stored.text.find("not a regular file"), core::Text::npos) << stored.text;
}

TEST_F(SeenEntriesFolderTest, WithoutAFolderNothingIsKept) {
    SeenEntriesFolder store{"", ""};
    const sweep::KeptSeenEntries kept =
        sweep::keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/1"})}, request);
    EXPECT_TRUE(kept.failed);
    ASSERT_EQ(kept.messages.size(), 1U);
    // The message names the option that sets the folder, so that the user can tell what to change.
    EXPECT_NE(kept.messages[0].find("--state-dir"), core::Text::npos);
}

}  // namespace
}  // namespace csrc::state_folder
