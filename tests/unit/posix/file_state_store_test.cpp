// SPDX-License-Identifier: MIT
#include "sweep_webkit/file_state_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "sweep/keep_memory.hpp"
#include "sweep/memory_file.hpp"

namespace csrc::sweep::webkit {
namespace {

namespace fs = std::filesystem;

// SetUp only clears the folder and does not create it, so a store has to make its own state
// folder, parents included.
class FileStateStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("file-state-store-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    Text state() const { return (folder_ / "state").string(); }
    Text memoryPath() const { return state() + "/" + Text{memoryFileName}; }
    static Text read(const Text& file) {
        std::ifstream in{file, std::ios::binary};
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // ASSERT macros need a void function, so a memory that does not parse is recorded with EXPECT
    // and an empty one is returned.
    SeenEntries memory() const {
        auto parsed = parseMemory(read(memoryPath()));
        EXPECT_TRUE(std::holds_alternative<SeenEntries>(parsed));
        return std::holds_alternative<SeenEntries>(parsed) ? std::get<SeenEntries>(parsed) : SeenEntries{};
    }

    fs::path folder_;
};

// Builds a check that read one entry for each link. All entries share date and title, so only the
// address tells them apart.
RegionCheck check(std::size_t index, std::string_view region, std::vector<Text> links) {
    RegionCheck made{
        index, Text{region}, "https://www.csrc.gov.cn/r", {monitor::CheckResult::otherDay, "2026-12-16", "", ""}};
    for (const Text& url : links) {
        made.outcome.entries.push_back(monitor::ListEntry{"2026-12-16", "决定", url, ""});
    }
    return made;
}

// The time given here also names files set aside: 2026-12-18T09:30:02+08:00 becomes
// 20261218-093002. The local time is used, not UTC, which would give 013002.
const MemoryRequest request{"2026-12-18T09:30:02+08:00", std::nullopt};

TEST_F(FileStateStoreTest, MakesItsFolderForTheUserAloneAndKeepsTheMemoryThere) {
    FileStateStore store{state(), ""};
    const KeptMemory kept = keepMemory(store, std::vector{check(9, "上海", {"https://x/1"})}, request);
    EXPECT_FALSE(kept.failed);
    struct stat status {};
    ASSERT_EQ(::stat(state().c_str(), &status), 0);
    // Group and others get no access, whatever the umask of the person running it.
    EXPECT_EQ(status.st_mode & 0777, 0700U);
    EXPECT_EQ(memory().at("上海").entries.size(), 1U);
}

TEST_F(FileStateStoreTest, SetsADamagedFileAsideUnderADatedNameAndKeepsItsContent) {
    fs::create_directories(state());
    // The JSON breaks off after the region's key, so it cannot be parsed.
    std::ofstream{memoryPath()} << "{\"format\":1,\"regions\":{\"上海\":";
    FileStateStore store{state(), ""};
    const KeptMemory kept = keepMemory(store, std::vector{check(9, "上海", {"https://x/1"})}, request);
    // Damage is not a failure of the run: the old file is moved aside byte for byte, a message
    // says where, and a new memory starts with this run's single entry.
    EXPECT_FALSE(kept.failed);
    const Text aside = memoryPath() + ".unreadable-20261218-093002";
    EXPECT_EQ(read(aside), "{\"format\":1,\"regions\":{\"上海\":");
    ASSERT_FALSE(kept.messages.empty());
    EXPECT_NE(kept.messages[0].find(aside), Text::npos) << kept.messages[0];
    EXPECT_EQ(memory().at("上海").entries.size(), 1U);
}

// Four processes make 25 runs each and add 100 different addresses to one region. Reading, adding
// and writing must happen under one hold of the lock; otherwise two runs could start from the same
// memory and the later write would drop the other's entry.
TEST_F(FileStateStoreTest, RunsAtOnceLoseNoneOfEachOthersEntries) {
    constexpr int runners = 4;
    constexpr int runsEach = 25;
    std::vector<pid_t> children;
    for (int runner = 0; runner < runners; ++runner) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must end in _exit. Returning from the test body would run TearDown in the
        // child and delete the state folder while the others still use it.
        if (child == 0) {
            bool allKept = true;
            for (int run = 0; run < runsEach; ++run) {
                // Each run reads one new entry of its own on a list all runners share.
                FileStateStore store{state(), ""};
                const Text url = "https://x/" + std::to_string(runner) + "/" + std::to_string(run);
                // keepMemory stands before && so that it is called in every round, even after an
                // earlier one has failed.
                allKept = !keepMemory(store, std::vector{check(1, "北京", {url})}, request).failed && allKept;
            }
            ::_exit(allKept ? 0 : 1);
        }
        children.push_back(child);
    }
    // Every child is waited for before the memory is read, so the count below is final.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(memory().at("北京").entries.size(), static_cast<std::size_t>(runners * runsEach));
    // Nothing left beside the memory and its lock.
    std::vector<Text> names;
    for (const auto& item : fs::directory_iterator{state()}) {
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // The found names are sorted, so this list relies on the memory file's name sorting before the
    // lock file's.
    EXPECT_EQ(names, (std::vector<Text>{Text{memoryFileName}, Text{lockFileName}}));
}

TEST_F(FileStateStoreTest, WithoutAFolderNothingIsKept) {
    FileStateStore store{"", ""};
    const KeptMemory kept = keepMemory(store, std::vector{check(9, "上海", {"https://x/1"})}, request);
    EXPECT_TRUE(kept.failed);
    // The number of messages is asserted first because the next line indexes the list. The one
    // message has to name the option that gives the store a folder.
    ASSERT_EQ(kept.messages.size(), 1U);
    EXPECT_NE(kept.messages[0].find("--state-dir"), Text::npos);
}

}  // namespace
}  // namespace csrc::sweep::webkit
