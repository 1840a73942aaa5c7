// SPDX-License-Identifier: MIT
#include "sweep/keep_seen_entries.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "doubles/fake_seen_entries_store.hpp"

namespace csrc::sweep {
namespace {

using check::CheckResult;
using check::ListEntry;
using testing::FakeSeenEntriesStore;

// Compares what a run read with the record of entries already seen, and checks what comes back:
// the news of the regions, the entries due to the channels, the messages and the failure flags.
// Several tests call keepSeenEntries twice or more on one store, where the first call lays down
// the baseline that the later ones are measured against, so the order of the calls matters. The
// fake store logs its steps in events, which pins their order, and its fields ending in Fails make
// a chosen step fail with a given reason.
constexpr std::string_view now = "2026-12-18T09:30:02+08:00";

// Builds a region that was read, its entries in the order of the links, with one date for all and
// a title made from the link. The default date lies two days before now, so a baseline absorbs
// these entries unless a test gives them a later date.
RegionCheck check(std::size_t index, std::string_view region, std::vector<std::string_view> links,
                  std::string_view date = "2026-12-16") {
    RegionCheck made{
        index, core::Text{region}, "https://www.csrc.gov.cn/r", {CheckResult::otherDay, core::Text{date}, "", ""}};
    for (const std::string_view url : links) {
        made.outcome.entries.push_back(ListEntry{core::Text{date}, "决定 " + core::Text{url}, core::Text{url}, ""});
    }
    return made;
}

// The nullopt asks for no feed, and the channels are those for which new entries are kept pending,
// none by default.
SeenEntriesRequest plainRequest(std::vector<std::string_view> channels = {}) {
    return SeenEntriesRequest{core::Text{now}, std::nullopt, std::move(channels)};
}

// An entry without a link gives an empty text instead of being skipped, so the result has as many
// items as the input.
std::vector<core::Text> urlsOf(const std::vector<ListEntry>& entries) {
    std::vector<core::Text> urls;
    for (const ListEntry& entry : entries) {
        urls.push_back(entry.url.value_or(""));
    }
    return urls;
}

TEST(KeepSeenEntries, FirstRunRecordsABaselineThatStillTellsTodaysEntriesAndSaysSo) {
    FakeSeenEntriesStore store;
    RegionCheck shanghai = check(9, "上海", {"https://x/s1"});
    // This entry bears the run's own date, 2026-12-18, while the others are from the 16th. That
    // difference alone makes it news in a run that otherwise only records.
    shanghai.outcome.entries.insert(shanghai.outcome.entries.begin(),
                                    ListEntry{"2026-12-18", "今天的决定", "https://x/s2", ""});
    const std::vector<RegionCheck> checks{check(0, "证监会总站", {"https://x/h1"}), shanghai};
    const KeptSeenEntries kept = keepSeenEntries(store, checks, plainRequest());
    EXPECT_FALSE(kept.failed);
    EXPECT_EQ(kept.messages, std::vector<core::Text>{"首次运行：已记录现有条目，之后只报告新条目"});
    ASSERT_EQ(kept.news.size(), 2U);
    // Both regions are marked as first run, also the one that has nothing to tell.
    EXPECT_TRUE(kept.news[0].firstRun && kept.news[1].firstRun);
    EXPECT_TRUE(kept.news[0].newEntries.empty()) << "the baseline absorbs what is older";
    EXPECT_EQ(urlsOf(kept.news[1].newEntries), std::vector<core::Text>{"https://x/s2"})
        << "a baseline never hides what the region published today";
    // The record is read, changed and kept between taking the hold and letting it go. No feed step
    // appears, as the request asks for none.
    EXPECT_EQ(store.events, (std::vector<core::Text>{"hold", "known", "record", "keep", "let go"}));
    EXPECT_EQ(store.seen().size(), 2U);
}

TEST(KeepSeenEntries, TheNextRunReportsWhatWasAddedAndSaysNothingElse) {
    FakeSeenEntriesStore store;
    // Only the effect on the store counts here: s1 is now on record, so the second run must find
    // s2 alone to be new.
    keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    const KeptSeenEntries kept = keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s2", "https://x/s1"})},
                                                 SeenEntriesRequest{"2026-12-18T12:30:00+08:00", std::nullopt});
    EXPECT_TRUE(kept.messages.empty());
    EXPECT_FALSE(kept.failed);
    EXPECT_EQ(urlsOf(kept.news[0].newEntries), std::vector<core::Text>{"https://x/s2"});
    // The record grows by what is new: s1 from the baseline and s2 from this run.
    EXPECT_EQ(store.seen().at("上海").entries.size(), 2U);
}

TEST(KeepSeenEntries, NamesTheRegionsNewToARecordOfOthers) {
    FakeSeenEntriesStore store;
    keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    const KeptSeenEntries kept = keepSeenEntries(
        store, std::vector{check(1, "北京", {"https://x/b1"}), check(9, "上海", {"https://x/s1"})}, plainRequest());
    // 上海 is already on record, so the message names 北京 alone. In the first test no region was on
    // record, and there the message has no names in brackets.
    EXPECT_EQ(kept.messages, std::vector<core::Text>{"首次运行：已记录现有条目，之后只报告新条目（北京）"});
}

TEST(KeepSeenEntries, NewEntriesArePendingForEachChannelUntilTaken) {
    FakeSeenEntriesStore store;
    // The baseline asks for no channels; s2, found by the next run, is then owed to both of them.
    keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    const std::vector<std::string_view> channels{notificationChannel, commandChannel};
    const KeptSeenEntries first =
        keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s2", "https://x/s1"})}, plainRequest(channels));
    ASSERT_EQ(first.deliveries.at("notification").size(), 1U);
    ASSERT_EQ(first.deliveries.at("command").size(), 1U);
    EXPECT_EQ(first.deliveries.at("notification")[0].entry.url, "https://x/s2");

    // The notification took it; the command did not.
    EXPECT_EQ(forgetDeliveredEntries(store, notificationChannel, first.deliveries.at("notification")), std::nullopt);
    const KeptSeenEntries second = keepSeenEntries(
        store, std::vector{check(9, "上海", {"https://x/s3", "https://x/s2", "https://x/s1"})}, plainRequest(channels));
    // What is news and what is owed are separate: s2 has been on record since the second run, so
    // it is no news here, although the command is still owed it.
    EXPECT_EQ(urlsOf(second.news[0].newEntries), std::vector<core::Text>{"https://x/s3"});
    // A pending entry wraps the list entry, so urlsOf cannot take these lists.
    const auto urls = [](const std::vector<PendingEntry>& due) {
        std::vector<core::Text> found;
        for (const PendingEntry& pending : due) {
            found.push_back(pending.entry.url.value_or(""));
        }
        return found;
    };
    EXPECT_EQ(urls(second.deliveries.at("notification")), std::vector<core::Text>{"https://x/s3"})
        << "a channel that took an entry never gets it again";
    EXPECT_EQ(urls(second.deliveries.at("command")), (std::vector<core::Text>{"https://x/s3", "https://x/s2"}))
        << "a channel that did not take it gets it again, with this run's";
}

TEST(KeepSeenEntries, AStoreThatLostWhatItHeldReportsEverythingSinceAndSaysSo) {
    FakeSeenEntriesStore store;
    // The day of the loss itself counts as since: the entry of the 17th is reported, the one of
    // the 16th is absorbed as older.
    store.lostSince = "2026-12-17";
    RegionCheck shanghai = check(9, "上海", {"https://x/old"}, "2026-12-16");
    shanghai.outcome.entries.insert(shanghai.outcome.entries.begin(),
                                    ListEntry{"2026-12-17", "昨天的决定", "https://x/new", ""});
    const KeptSeenEntries kept = keepSeenEntries(store, std::vector{shanghai}, plainRequest());
    EXPECT_TRUE(kept.failed) << "a run that met a damaged store is never counted as a quiet one";
    EXPECT_EQ(urlsOf(kept.news[0].newEntries), std::vector<core::Text>{"https://x/new"})
        << "what came since the store was last written is not absorbed";
    EXPECT_EQ(kept.messages, std::vector<core::Text>{"the store was lost"}) << "and it is no first run's baseline";
}

TEST(KeepSeenEntries, AStoreItCannotReadTellsNothing) {
    FakeSeenEntriesStore store;
    store.knownFails = "database disk image is malformed";
    const KeptSeenEntries kept =
        keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest({notificationChannel}));
    EXPECT_TRUE(kept.failed);
    EXPECT_TRUE(kept.unread);
    EXPECT_TRUE(kept.deliveries.empty());
    // The steps stop at the failed read, so nothing is recorded or kept over a store whose content
    // is unknown, yet the hold is still let go.
    EXPECT_EQ(store.events, (std::vector<core::Text>{"hold", "known", "let go"}));
}

TEST(KeepSeenEntries, WithoutTheHoldNothingIsReadOrWrittenAndNothingIsTold) {
    FakeSeenEntriesStore store;
    store.holdFails = "another program held the archive for 30 s or more";
    const KeptSeenEntries kept =
        keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    EXPECT_TRUE(kept.failed);
    EXPECT_TRUE(kept.unread);
    // Not even "let go" is logged, since there was no hold to give back.
    EXPECT_TRUE(store.events.empty());
    EXPECT_EQ(kept.messages, std::vector<core::Text>{
                                 "could not take the memory of seen entries: another program held the archive for 30 "
                                 "s or more"});
}

TEST(KeepSeenEntries, ARunNotKeptStillReportsAndSaysTheNewsComesAgain) {
    // The two writing steps fail in turn, first recording and then keeping, and both must leave
    // the same result.
    for (const bool failsAtKeeping : {false, true}) {
        FakeSeenEntriesStore store;
        // The baseline is written while the store still works; the failure is set only afterwards,
        // so that the second run has something to compare with.
        keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
        const core::Text full = "database or disk is full";
        (failsAtKeeping ? store.keepFails : store.recordFails) = full;
        const KeptSeenEntries kept = keepSeenEntries(
            store, std::vector{check(1, "北京", {"https://x/b1"}), check(9, "上海", {"https://x/s2"})}, plainRequest());
        EXPECT_TRUE(kept.failed);
        EXPECT_TRUE(kept.unwritten);
        // The record was read, so the comparison holds and the news can still be told; only the
        // writing failed.
        EXPECT_FALSE(kept.unread);
        // The whole list is compared, which also shows that 北京 is not announced as recorded: its
        // baseline was never kept.
        EXPECT_EQ(kept.messages,
                  std::vector<core::Text>{"could not write the memory of seen entries: database or disk is full"});
        // The news stands in the order of the checks, so index 1 is 上海.
        ASSERT_EQ(kept.news[1].newEntries.size(), 1U);
        EXPECT_EQ(store.seen().size(), 1U) << "nothing of the run was kept";
    }
}

TEST(KeepSeenEntries, WritesTheFeedFromTheStoreAsTheRunLeavesItBeforeKeepingIt) {
    FakeSeenEntriesStore store;
    // Another run's entries, already in the record when this run takes it.
    keepSeenEntries(store, std::vector{check(1, "北京", {"https://x/b1"})}, plainRequest());
    // Clears the steps of the first run, so that the list below shows those of the second only.
    store.events.clear();
    const KeptSeenEntries kept = keepSeenEntries(
        store, std::vector{check(9, "上海", {"https://x/s1"})},
        SeenEntriesRequest{core::Text{now}, FeedSource{"https://www.csrc.gov.cn", "csrc-monitor", core::Text{now}}});
    // The newest entries are fetched after recording, so the feed holds this run's entries too,
    // and the feed is written before the run is kept.
    EXPECT_EQ(store.events, (std::vector<core::Text>{"hold", "known", "record", "newest", "feed", "keep", "let go"}));
    ASSERT_TRUE(store.feed);
    // 北京 is not among this run's checks, so its entry can reach the feed only through the store.
    EXPECT_NE(store.feed->find("<title>北京：决定 https://x/b1</title>"), core::Text::npos);
    EXPECT_NE(store.feed->find("<title>上海：决定 https://x/s1</title>"), core::Text::npos);
    EXPECT_FALSE(kept.failed);
}

TEST(KeepSeenEntries, AFeedNotWrittenFailsTheRun) {
    FakeSeenEntriesStore store;
    store.feedFails = "could not create /srv/feed.xml.tmp-1-0: Permission denied";
    const KeptSeenEntries kept = keepSeenEntries(
        store, std::vector{check(9, "上海", {"https://x/s1"})},
        SeenEntriesRequest{core::Text{now}, FeedSource{"https://www.csrc.gov.cn", "csrc-monitor", core::Text{now}}});
    EXPECT_TRUE(kept.failed);
    // Searched for rather than compared with the whole list, because this is also a first run,
    // which has a message of its own.
    EXPECT_NE(std::ranges::find(kept.messages,
                                "could not write the Atom feed: could not create /srv/feed.xml.tmp-1-0: "
                                "Permission denied"),
              kept.messages.end());
}

// The stamp takes the local date and time as written and drops the offset without converting. The
// second case would fall on 6 January in UTC but stays 20260105.
TEST(AsideStamp, IsTheRunsDateAndTimeInDigits) {
    EXPECT_EQ(asideStamp("2026-12-18T09:30:02+08:00"), "20261218-093002");
    EXPECT_EQ(asideStamp("2026-01-05T23:59:59-05:00"), "20260105-235959");
}

}  // namespace
}  // namespace csrc::sweep
