// SPDX-License-Identifier: MIT
#include "platform/posix/bounded_command.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace csrc::platform::posix {
namespace {

using namespace std::chrono_literals;
using Kind = CommandEnd::Kind;

// Commands report back through files in a folder of the test's own, because runBoundedCommand
// returns only how the command ended. The process id and test name in the folder's name keep test
// processes running side by side apart.
class BoundedCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("bounded-command-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    core::Text path(std::string_view name) const { return (folder_ / name).string(); }
    static core::Text read(const core::Text& file) {
        std::ifstream in{file, std::ios::binary};
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // Whether the process whose id the command wrote to `file` has ended:
    // reaped by init or gone, either way no longer a process of its own.
    static bool ended(const core::Text& file) {
        // std::stol throws on an empty file, so the command must have written the id before it
        // ended or was stopped.
        const pid_t child = static_cast<pid_t>(std::stol(read(file)));
        // A killed process does not vanish at once, so this looks up to 100 times, 20 ms apart,
        // about 2 seconds in all.
        for (int tries = 0; tries < 100; ++tries) {
            // Signal 0 delivers nothing and only asks whether the process exists. A zombie still
            // counts as existing, so its state is read too: in /proc/<id>/stat the state letter
            // follows the command name's closing parenthesis.
            if (::kill(child, 0) != 0 ||
                read("/proc/" + std::to_string(child) + "/stat").find(") Z ") != core::Text::npos) {
                return true;
            }
            ::usleep(20'000);
        }
        return false;
    }

    std::filesystem::path folder_;
};

TEST_F(BoundedCommandTest, GivesTheInputOnStandardInputAndNothingElseInterpretsIt) {
    // Text that a shell would act on if it ever became part of a command line.
    const core::Text input =
        "{\"title\":\"$(touch " + path("touched") + ") `touch " + path("ticked") + "`; rm -rf x\"}\n";
    const CommandEnd end = runBoundedCommand("cat > '" + path("got") + "'", input, 10s);
    EXPECT_EQ(end.kind, Kind::exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(read(path("got")), input);
    EXPECT_FALSE(std::filesystem::exists(path("touched")));
    EXPECT_FALSE(std::filesystem::exists(path("ticked")));
}

TEST_F(BoundedCommandTest, TellsHowTheCommandEnded) {
    const CommandEnd failed = runBoundedCommand("exit 7", "", 10s);
    EXPECT_EQ(failed.kind, Kind::exited);
    EXPECT_EQ(failed.code, 7);
    // $$ is the shell's own id, so the shell itself dies by the signal. The code then holds the
    // signal number and not an exit status, so kind must be read before code.
    const CommandEnd killed = runBoundedCommand("kill -KILL $$", "", 10s);
    EXPECT_EQ(killed.kind, Kind::signalled);
    EXPECT_EQ(killed.code, SIGKILL);
}

TEST_F(BoundedCommandTest, EndsTheCommandAndWhatItStartedWhenTheBoundIsOver) {
    // The bound and the grace are 500 ms each while both sleeps last 30 s, so finishing within 5 s
    // means that the command was cut short.
    const auto started = std::chrono::steady_clock::now();
    // The background child would outlive its shell if only the shell were ended.
    const CommandEnd end =
        runBoundedCommand("sleep 30 & echo $! > '" + path("child") + "'; sleep 30", "", 500ms, 500ms);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(end.kind, Kind::timedOut);
    EXPECT_LT(took, 5s);
    EXPECT_TRUE(ended(path("child"))) << "the background child still runs";
}

// The shell exits at once and leaves its sleep behind. The result must still be the shell's own
// exit with 3, even though the leftover child is ended as well.
TEST_F(BoundedCommandTest, WhatTheCommandLeftRunningEndsWithIt) {
    const auto started = std::chrono::steady_clock::now();
    // Left running, it would hold this process's standard error open.
    const CommandEnd end = runBoundedCommand("sleep 30 & echo $! > '" + path("child") + "'; exit 3", "", 10s);
    EXPECT_EQ(end.kind, Kind::exited);
    EXPECT_EQ(end.code, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_TRUE(ended(path("child"))) << "the background child still runs";
}

TEST_F(BoundedCommandTest, ACommandThatIgnoresTermIsKilledAfterTheGrace) {
    // An ignored signal stays ignored across exec, so the sleep disregards TERM just as the shell
    // does and only KILL can end them.
    const CommandEnd end = runBoundedCommand("trap '' TERM; sleep 30", "", 300ms, 300ms);
    EXPECT_EQ(end.kind, Kind::timedOut);
}

TEST_F(BoundedCommandTest, AnInputLargerThanAPipeIsNoTroubleWhenTheCommandReadsLittleOrNothing) {
    // 4 MiB does not fit in a pipe, so the writer is still busy when a command that reads nothing,
    // or only 10 bytes, has gone. The broken pipe must neither kill this process by SIGPIPE nor
    // change the reported result. The last command reads everything, which shows that the input is
    // not cut short either.
    const core::Text input(4 * 1024 * 1024, 'x');
    const CommandEnd ignoring = runBoundedCommand("exit 0", input, 10s);
    EXPECT_EQ(ignoring.kind, Kind::exited);
    EXPECT_EQ(ignoring.code, 0);
    const CommandEnd partly = runBoundedCommand("head -c 10 > '" + path("head") + "'", input, 10s);
    EXPECT_EQ(partly.kind, Kind::exited);
    EXPECT_EQ(read(path("head")), "xxxxxxxxxx");
    const CommandEnd whole = runBoundedCommand("wc -c > '" + path("count") + "'", input, 10s);
    EXPECT_EQ(whole.code, 0);
    EXPECT_EQ(std::stol(read(path("count"))), 4L * 1024 * 1024);
}

TEST_F(BoundedCommandTest, PassesOnNoDescriptorButTheStandardThree) {
    // Without close-on-exec the descriptor would pass through fork and exec, so the runner has to
    // close it itself. The command exits with 9 if it finds the number open.
    const int open = ::open("/dev/null", O_RDONLY);  // no close-on-exec
    ASSERT_GE(open, 3);
    const CommandEnd end =
        runBoundedCommand("test -e /proc/self/fd/" + std::to_string(open) + " && exit 9; exit 0", "", 10s);
    ::close(open);
    EXPECT_EQ(end.kind, Kind::exited);
    EXPECT_EQ(end.code, 0);
}

TEST_F(BoundedCommandTest, SendsTheCommandsOutputToStandardError) {
    // The command inherits standard error from this process, so descriptor 2 points at a file
    // during the run. The duplicate keeps the real one reachable, since dup2 closes what it
    // replaces.
    const int savedError = ::dup(STDERR_FILENO);
    const int captured = ::open(path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(captured, STDERR_FILENO);
    const CommandEnd end = runBoundedCommand("echo to-output; echo to-error >&2", "", 10s);
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    ::close(captured);
    EXPECT_EQ(end.code, 0);
    // Both lines arrive in one file in the order written, so standard output leads to the same
    // place as standard error.
    EXPECT_EQ(read(path("stderr")), "to-output\nto-error\n");
}

}  // namespace
}  // namespace csrc::platform::posix
