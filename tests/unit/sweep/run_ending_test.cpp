// SPDX-License-Identifier: MIT
#include "sweep/run_ending.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <vector>

#include "doubles/fake_seen_entries_store.hpp"
#include "sweep/exit_status.hpp"

namespace csrc::sweep {
namespace {

using check::CheckResult;
using check::ListEntry;
using testing::FakeSeenEntriesStore;

// The desktop and the command as a run meets them: each takes what it is
// given, or fails with a reason, as the test sets.
class RecordingChannels final : public RunChannels {
public:
    // Left empty, both channels take what they are given. A reason set here makes every later call
    // fail until it is cleared or the object is replaced.
    std::optional<core::Text> notifyFails, commandFails;
    std::vector<core::Text> notified;  // each notification's plain body
    std::vector<core::Text> commandInputs;

    // The body is noted before the result is given, so a failed attempt leaves a trace too, and a
    // test can tell it from a channel that was not called.
    std::optional<core::Text> notify(const core::Text&, const NoticeBody& body) override {
        notified.push_back(body.plain);
        return notifyFails;
    }
    std::optional<core::Text> runCommand(const core::Text&, const core::Text& input) override {
        commandInputs.push_back(input);
        return commandFails;
    }
};

// A region that was read but is not dated today, so that what a run reports of it hangs on the
// record and not on the date.
RegionCheck shanghai(std::vector<std::string_view> links) {
    RegionCheck made{9, "上海", "https://www.csrc.gov.cn/r", {CheckResult::otherDay, "2026-12-16", "", ""}};
    for (const std::string_view url : links) {
        made.outcome.entries.push_back(
            ListEntry{"2026-12-16", "决定" + core::Text{url.substr(10)}, core::Text{url}, ""});
    }
    return made;
}

// Has no entries and no date, only the reason, as after a page that answered with an error.
RegionCheck unreadableShanghai() {
    return RegionCheck{9, "上海", "https://www.csrc.gov.cn/r", {CheckResult::unreadable, "", "网页返回 HTTP 404", ""}};
}

// Asks for the news through both channels. The command text is never executed here, since
// RecordingChannels only notes the input.
SweepOptions newsBothWays() {
    SweepOptions options;
    options.newOnly = true;
    options.notify = true;
    options.execCommand = "deliver";
    return options;
}

struct EndedRun {
    int status = 0;
    std::vector<RegionCheck> written;  // the checks as the results were written
    NewsKnown known;
    std::vector<core::Text> said;
};

// Puts one run through endRun and gathers what it writes and says. The store is the memory that
// lasts from run to run, so tests pass the same one again; the channels add to their lists, so a
// test that counts the calls of one run passes fresh ones.
EndedRun run(FakeSeenEntriesStore& store, RecordingChannels& channels, std::vector<RegionCheck> checks,
             const SweepOptions& options = newsBothWays()) {
    EndedRun made;
    const RunEnd end{"2026-12-18T09:30:02+08:00", std::nullopt,
                     [&made](std::span<const RegionCheck> told, const NewsKnown& known) {
                         // A span owns nothing, so the checks are copied here to outlive the call.
                         made.written.assign(told.begin(), told.end());
                         made.known = known;
                     },
                     [&made](const core::Text& line) { made.said.push_back(line); }};
    made.status = endRun(options, checks, store, channels, end);
    return made;
}

// The links of the new entries the command was given, line by line.
std::vector<core::Text> newLinksOf(const core::Text& input) {
    std::vector<core::Text> links;
    std::istringstream lines{input};
    for (core::Text line; std::getline(lines, line);) {
        // Each line is a JSON document of its own. Both parse and at throw on a malformed line or
        // a missing key, so a wrong format fails the test instead of passing as no links.
        const nlohmann::json parsed = nlohmann::json::parse(line);
        for (const auto& entry : parsed.at("newEntries")) {
            links.push_back(entry.at("url").get<core::Text>());
        }
    }
    return links;
}

enum class Failing { notification, command, both };

struct DeliveryCase {
    const char* what;
    Failing failing;
};

void PrintTo(const DeliveryCase& c, std::ostream* out) { *out << c.what; }

class FailedDelivery : public ::testing::TestWithParam<DeliveryCase> {};

// A baseline, then a run that finds one new entry and cannot deliver it,
// then one that can: it delivers exactly that entry, once, to the channel
// that failed, and nothing again to one that took it.
TEST_P(FailedDelivery, IsDeliveredByTheNextRunAndOnlyThroughTheChannelThatFailed) {
    const Failing failing = GetParam().failing;
    FakeSeenEntriesStore store;
    RecordingChannels channels;
    run(store, channels, {shanghai({"https://x/1"})});
    // Forgets what the baseline run sent, so that the next run starts with empty lists and no
    // failures set.
    channels = {};

    // Stated as "not the other channel", so that the case where both fail enters this branch and
    // the next one.
    if (failing != Failing::command) {
        channels.notifyFails = "no notification service";
    }
    if (failing != Failing::notification) {
        channels.commandFails = "the command ended with status 1";
    }
    const EndedRun failed = run(store, channels, {shanghai({"https://x/2", "https://x/1"})});
    EXPECT_EQ(failed.status, exit_status::notEverythingDone);
    ASSERT_EQ(failed.written.size(), 1U);
    ASSERT_TRUE(failed.written[0].newEntries);
    // The news is written as usual although its delivery failed; the failure shows in the status.
    EXPECT_EQ(failed.written[0].newEntries->size(), 1U);

    // Fresh channels that take everything, so their lists hold this run's deliveries only.
    RecordingChannels next;
    const EndedRun delivered = run(store, next, {shanghai({"https://x/3", "https://x/2", "https://x/1"})});
    EXPECT_EQ(delivered.status, exit_status::somethingToReport);
    ASSERT_EQ(next.notified.size(), 1U);
    ASSERT_EQ(next.commandInputs.size(), 1U);
    const bool notificationOwesIt = failing != Failing::command;
    const bool commandOwesIt = failing != Failing::notification;
    // Link 3 is new in this run and goes to both channels. Link 2 comes along only where it was
    // not taken before, so after a failed command the notification has 决定3 alone while the command
    // gets links 3 and 2.
    EXPECT_EQ(next.notified[0], notificationOwesIt ? "上海：决定3\n上海：决定2" : "上海：决定3");
    const std::vector<core::Text> owedToTheCommand =
        commandOwesIt ? std::vector<core::Text>{"https://x/3", "https://x/2"} : std::vector<core::Text>{"https://x/3"};
    EXPECT_EQ(newLinksOf(next.commandInputs[0]), owedToTheCommand);
    // The table tells everything still owed with this run's news.
    ASSERT_TRUE(delivered.written[0].newEntries);
    // Two in all three cases, links 3 and 2, whichever channel still owed the older one, and link
    // 2 is not doubled when both did.
    EXPECT_EQ(delivered.written[0].newEntries->size(), 2U);

    // The same links again: nothing is new and nothing is owed, so neither channel may be called,
    // not even with an empty text.
    RecordingChannels quiet;
    const EndedRun after = run(store, quiet, {shanghai({"https://x/3", "https://x/2", "https://x/1"})});
    EXPECT_EQ(after.status, exit_status::nothingToReport);
    EXPECT_TRUE(quiet.notified.empty());
    EXPECT_TRUE(quiet.commandInputs.empty());
}

// GoogleTest allows no spaces in the names of parameterized tests, and the descriptions have them,
// so the index serves as the name.
INSTANTIATE_TEST_SUITE_P(Channels, FailedDelivery,
                         ::testing::Values(DeliveryCase{"the notification", Failing::notification},
                                           DeliveryCase{"the command", Failing::command},
                                           DeliveryCase{"both", Failing::both}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(EndRun, AnOwedEntryIsDeliveredEvenWhileItsRegionCannotBeRead) {
    FakeSeenEntriesStore store;
    RecordingChannels channels;
    run(store, channels, {shanghai({"https://x/1"})});
    channels.commandFails = "the command did not end within 30 s";
    // The notification takes link 2 and the command fails, so only the command is still owed it.
    run(store, channels, {shanghai({"https://x/2", "https://x/1"})});

    RecordingChannels unread;
    const EndedRun blind = run(store, unread, {unreadableShanghai()});
    // The command took its entry this time, but the region could not be read, and that alone keeps
    // the run from counting as done.
    EXPECT_EQ(blind.status, exit_status::notEverythingDone);
    ASSERT_EQ(unread.commandInputs.size(), 1U);
    EXPECT_EQ(newLinksOf(unread.commandInputs[0]), std::vector<core::Text>{"https://x/2"});
    ASSERT_EQ(blind.written.size(), 1U);
    EXPECT_FALSE(blind.written[0].newEntries) << "not read: nothing is known of what is new";

    RecordingChannels next;
    run(store, next, {shanghai({"https://x/2", "https://x/1"})});
    EXPECT_TRUE(next.commandInputs.empty()) << "taken once, never sent again";
}

TEST(EndRun, ARecordItCannotReadLeavesTheNewsUnknownAndSaysSo) {
    FakeSeenEntriesStore store;
    // Without the hold the record is not read, so the entry below may be new or old.
    store.holdFails = "another run holds the lock";
    RecordingChannels channels;
    const EndedRun blind = run(store, channels, {shanghai({"https://x/1"})});
    EXPECT_EQ(blind.status, exit_status::notEverythingDone);
    EXPECT_TRUE(blind.known.recordUnread);
    ASSERT_EQ(blind.written.size(), 1U);
    // Absent, not an empty list: an empty one would say that nothing is new.
    EXPECT_FALSE(blind.written[0].newEntries);
    ASSERT_EQ(channels.notified.size(), 1U);
    EXPECT_EQ(channels.notified[0], "未能读取记录，本次无法判断新条目");
    // The user is told that the news is unknown, but the command is not run, as there is no entry
    // to give it.
    EXPECT_TRUE(channels.commandInputs.empty());
}

TEST(EndRun, WithoutNewsTheCommandHearsOfTodaysRegionsAndNothingIsKeptOwed) {
    FakeSeenEntriesStore store;
    RecordingChannels channels;
    channels.commandFails = "the command ended with status 1";
    // Starts from the default options and sets only the command, leaving out the news and the
    // notification.
    SweepOptions options;
    options.execCommand = "deliver";
    RegionCheck today = shanghai({"https://x/1"});
    // Without the record, the date decides: a region dated today is what gives the command
    // something to hear of.
    today.outcome.result = CheckResult::today;
    EXPECT_EQ(run(store, channels, {today}, options).status, exit_status::notEverythingDone);
    EXPECT_EQ(channels.commandInputs.size(), 1U);
    EXPECT_TRUE(store.events.empty()) << "a run without --new keeps no record";
}

}  // namespace
}  // namespace csrc::sweep
