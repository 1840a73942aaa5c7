// SPDX-License-Identifier: MIT
#include "platform/posix/state_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace csrc::platform::posix {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each test works in a fresh folder of its own. It is emptied first as well as afterwards, because
// a run that crashed under the same process id may have left files there.
class StateFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("state-files-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    core::Text path(std::string_view name) const { return (folder_ / name).string(); }
    static core::Text read(const core::Text& file) {
        std::ifstream in{file, std::ios::binary};
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    static void write(const core::Text& file, std::string_view content) {
        std::ofstream{file, std::ios::binary} << content;
    }
    std::vector<core::Text> names() const {
        std::vector<core::Text> found;
        for (const auto& item : fs::directory_iterator{folder_}) {
            found.push_back(item.path().filename().string());
        }
        // directory_iterator gives no particular order, so the names are sorted to make
        // comparisons stable.
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path folder_;
};

TEST_F(StateFilesTest, ReplacesAFileWholeAndLeavesNothingBeside) {
    const core::Text file = path("memory.json");
    // For replaceFile and makeFolders an empty optional means success; a value carries the reason
    // for the failure.
    ASSERT_EQ(replaceFile(file, "first\n"), std::nullopt);
    ASSERT_EQ(replaceFile(file, "second, longer\n"), std::nullopt);
    EXPECT_EQ(read(file), "second, longer\n");
    // The new content goes through a temporary file beside the target, so this also shows that no
    // temporary file stays behind.
    EXPECT_EQ(names(), std::vector<core::Text>{"memory.json"});
}

TEST_F(StateFilesTest, ANewFileTakesTheUmasksMode) {
    // The umask belongs to the whole process, so it is put back before the first assertion that
    // could leave the test. A usual creation mode of 0666 without the bits of 022 gives 0644; a
    // temporary file kept private would show 0600 instead.
    const mode_t previous = ::umask(022);
    const std::optional<FileFailure> failure = replaceFile(path("feed.xml"), "<feed/>");
    ::umask(previous);
    ASSERT_EQ(failure, std::nullopt);
    struct stat status {};
    ASSERT_EQ(::stat(path("feed.xml").c_str(), &status), 0);
    // Readable by a web server, as a feed must be.
    EXPECT_EQ(status.st_mode & 0777, 0644U);
}

TEST_F(StateFilesTest, AReplacementThatCannotBeMadeSaysWhereAndWhy) {
    // The temporary file is created in the target's folder, so a missing folder already fails
    // there and the message names the temporary path together with the system's reason.
    const std::optional<FileFailure> failure = replaceFile(path("no-such-folder/memory.json"), "x");
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->why.find("no-such-folder/memory.json.tmp-"), core::Text::npos) << failure->why;
    EXPECT_NE(failure->why.find("No such file or directory"), core::Text::npos) << failure->why;
}

TEST_F(StateFilesTest, ReadsAFileWholeOrSaysItIsAbsentOrUnreadable) {
    EXPECT_EQ(readWholeFile(path("missing"), 100).kind, FileContent::Kind::absent);
    write(path("small"), "0123456789");
    const FileContent small = readWholeFile(path("small"), 100);
    EXPECT_EQ(small.kind, FileContent::Kind::read);
    EXPECT_EQ(small.text, "0123456789");
    // The file holds 10 bytes, one more than allowed. It is refused outright and not cut to 9
    // bytes, and text then carries the reason in place of the content, so kind has to be checked
    // first.
    const FileContent large = readWholeFile(path("small"), 9);
    EXPECT_EQ(large.kind, FileContent::Kind::failed);
    EXPECT_NE(large.text.find("larger than 9 bytes"), core::Text::npos) << large.text;
    fs::create_directory(path("folder"));
    const FileContent folder = readWholeFile(path("folder"), 100);
    EXPECT_EQ(folder.kind, FileContent::Kind::failed);
    EXPECT_NE(folder.text.find("not a regular file"), core::Text::npos) << folder.text;
}

TEST_F(StateFilesTest, RenamesAsideWithoutEverReplacingAFile) {
    write(path("memory.json"), "damaged once");
    auto first = renameAside(path("memory.json"), path("memory.json.unreadable-20261218-093002"));
    ASSERT_TRUE(std::holds_alternative<core::Text>(first));
    EXPECT_EQ(std::get<core::Text>(first), path("memory.json.unreadable-20261218-093002"));
    write(path("memory.json"), "damaged twice in the same second");
    // The wanted name is taken by now, so renameAside picks the same name with "-2" and returns
    // the one it used. Callers must report the returned name and not the one they asked for.
    auto second = renameAside(path("memory.json"), path("memory.json.unreadable-20261218-093002"));
    ASSERT_TRUE(std::holds_alternative<core::Text>(second));
    EXPECT_EQ(std::get<core::Text>(second), path("memory.json.unreadable-20261218-093002-2"));
    EXPECT_EQ(read(path("memory.json.unreadable-20261218-093002")), "damaged once");
    EXPECT_EQ(read(path("memory.json.unreadable-20261218-093002-2")), "damaged twice in the same second");
    EXPECT_FALSE(fs::exists(path("memory.json")));
}

TEST_F(StateFilesTest, MakesMissingFoldersWithTheModeGiven) {
    const core::Text deep = path("a/b/csrc-monitor");
    ASSERT_EQ(makeFolders(deep, 0700), std::nullopt);
    // A folder that exists already counts as success, so callers can ask for it on every run.
    ASSERT_EQ(makeFolders(deep, 0700), std::nullopt);  // there already
    struct stat status {};
    ASSERT_EQ(::stat(deep.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700U);
    // A regular file in the folder's place is a failure, unlike a folder that is already there.
    write(path("file"), "");
    const std::optional<FileFailure> onAFile = makeFolders(path("file"), 0700);
    ASSERT_TRUE(onAFile);
    EXPECT_NE(onAFile->why.find("is not a folder"), core::Text::npos);
}

TEST_F(StateFilesTest, TheLockHasOneHolderAtATime) {
    const core::Text lockFile = path("seen-entries.lock");
    // The optional lets reset() destroy the lock in the middle of the test, which is what releases
    // it. Both attempts come from one process, so the lock must also conflict within a process;
    // classic fcntl record locks would not.
    std::optional<std::variant<FileLock, FileFailure>> first{FileLock::take(lockFile, 1s)};
    ASSERT_TRUE(std::holds_alternative<FileLock>(*first));
    const auto started = std::chrono::steady_clock::now();
    const auto second = FileLock::take(lockFile, 200ms);
    // A busy lock is retried for the whole time allowed before the attempt gives up, so the call
    // must not return sooner.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
    ASSERT_TRUE(std::holds_alternative<FileFailure>(second));
    EXPECT_NE(std::get<FileFailure>(second).why.find(lockFile), core::Text::npos);
    first.reset();
    EXPECT_TRUE(std::holds_alternative<FileLock>(FileLock::take(lockFile, 200ms)));
}

TEST_F(StateFilesTest, TheLockWaitsForAnotherProcessToLetGo) {
    const core::Text lockFile = path("seen-entries.lock");
    const core::Text taken = path("taken");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which skips destructors and TearDown, so it cannot delete
    // the folder the parent still uses. Its lock is therefore let go by the end of the process.
    if (child == 0) {
        const auto lock = FileLock::take(lockFile, 1s);
        write(taken, "yes");
        std::this_thread::sleep_for(400ms);
        ::_exit(std::holds_alternative<FileLock>(lock) ? 0 : 1);
    }
    // This loop has no time limit of its own. The child writes the file whether or not it got the
    // lock, so a failed take shows up in its exit status and not as a hang.
    while (!fs::exists(taken)) {
        std::this_thread::sleep_for(5ms);
    }
    const auto started = std::chrono::steady_clock::now();
    const auto lock = FileLock::take(lockFile, 5s);
    EXPECT_TRUE(std::holds_alternative<FileLock>(lock));
    // The child holds the lock for 400 ms after writing the file. Asking for only 200 ms leaves
    // room for the 5 ms polling and for slow scheduling.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(UserStateHome, FollowsTheBaseDirectorySpecification) {
    const auto withEnvironment = [](const char* state, const char* home) {
        // The old values are copied because a pointer from getenv may become invalid once setenv
        // or unsetenv changes the variable.
        const core::Text oldState = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
        const core::Text oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        // A null state removes the variable, which is a different case from setting it to an empty
        // string; both are tried below.
        state ? ::setenv("XDG_STATE_HOME", state, 1) : ::unsetenv("XDG_STATE_HOME");
        ::setenv("HOME", home, 1);
        // No result becomes an empty string, which matches none of the expected paths, so it fails
        // the comparison and does not throw.
        const std::optional<core::Text> found = userStateHome();
        oldState.empty() ? ::unsetenv("XDG_STATE_HOME") : ::setenv("XDG_STATE_HOME", oldState.c_str(), 1);
        ::setenv("HOME", oldHome.c_str(), 1);
        return found.value_or("");
    };
    EXPECT_EQ(withEnvironment("/var/lib/team", "/home/li"), "/var/lib/team");
    EXPECT_EQ(withEnvironment(nullptr, "/home/li"), "/home/li/.local/state");
    // A relative or empty value is to be ignored.
    EXPECT_EQ(withEnvironment("relative/state", "/home/li"), "/home/li/.local/state");
    EXPECT_EQ(withEnvironment("", "/home/li"), "/home/li/.local/state");
}

}  // namespace
}  // namespace csrc::platform::posix
