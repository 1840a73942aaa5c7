// SPDX-License-Identifier: MIT
#include "sweep/keep_seen_entries.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "doubles/fake_seen_entries_store.hpp"
#include "sweep/seen_entries_file.hpp"

namespace csrc::sweep {
namespace {

using check::CheckResult;
using check::ListEntry;
using testing::FakeSeenEntriesStore;

constexpr std::string_view now = "2026-12-18T09:30:02+08:00";

RegionCheck check(std::size_t index, std::string_view region, std::vector<std::string_view> links,
                  std::string_view date = "2026-12-16") {
    RegionCheck made{
        index, core::Text{region}, "https://www.csrc.gov.cn/r", {CheckResult::otherDay, core::Text{date}, "", ""}};
    for (const std::string_view url : links) {
        made.outcome.entries.push_back(ListEntry{core::Text{date}, "决定 " + core::Text{url}, core::Text{url}, ""});
    }
    return made;
}

SeenEntriesRequest plainRequest(std::vector<std::string_view> channels = {}) {
    return SeenEntriesRequest{core::Text{now}, std::nullopt, std::move(channels)};
}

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
    shanghai.outcome.entries.insert(shanghai.outcome.entries.begin(),
                                    ListEntry{"2026-12-18", "今天的决定", "https://x/s2", ""});
    const std::vector<RegionCheck> checks{check(0, "证监会总站", {"https://x/h1"}), shanghai};
    const KeptSeenEntries kept = keepSeenEntries(store, checks, plainRequest());
    EXPECT_FALSE(kept.failed);
    EXPECT_EQ(kept.messages, std::vector<core::Text>{"首次运行：已记录现有条目，之后只报告新条目"});
    ASSERT_EQ(kept.news.size(), 2U);
    EXPECT_TRUE(kept.news[0].firstRun && kept.news[1].firstRun);
    EXPECT_TRUE(kept.news[0].newEntries.empty()) << "the baseline absorbs what is older";
    EXPECT_EQ(urlsOf(kept.news[1].newEntries), std::vector<core::Text>{"https://x/s2"})
        << "a baseline never hides what the region published today";
    EXPECT_EQ(store.events, (std::vector<core::Text>{"hold", "read", "read previous", "write", "let go"}));
    EXPECT_EQ(store.seen().size(), 2U);
}

TEST(KeepSeenEntries, TheNextRunReportsWhatWasAddedAndSaysNothingElse) {
    FakeSeenEntriesStore store;
    keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    const KeptSeenEntries kept = keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s2", "https://x/s1"})},
                                                 SeenEntriesRequest{"2026-12-18T12:30:00+08:00", std::nullopt});
    EXPECT_TRUE(kept.messages.empty());
    EXPECT_FALSE(kept.failed);
    EXPECT_EQ(urlsOf(kept.news[0].newEntries), std::vector<core::Text>{"https://x/s2"});
    EXPECT_EQ(store.seen().at("上海").entries.size(), 2U);
    EXPECT_TRUE(store.previous) << "the record it replaced is kept beside it";
}

TEST(KeepSeenEntries, NamesTheRegionsNewToARecordOfOthers) {
    FakeSeenEntriesStore store;
    keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    const KeptSeenEntries kept = keepSeenEntries(
        store, std::vector{check(1, "北京", {"https://x/b1"}), check(9, "上海", {"https://x/s1"})}, plainRequest());
    EXPECT_EQ(kept.messages, std::vector<core::Text>{"首次运行：已记录现有条目，之后只报告新条目（北京）"});
}

TEST(KeepSeenEntries, NewEntriesArePendingForEachChannelUntilTaken) {
    FakeSeenEntriesStore store;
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
    EXPECT_EQ(urlsOf(second.news[0].newEntries), std::vector<core::Text>{"https://x/s3"});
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

// What a damaged record is, and what the run makes of it: with a readable
// previous generation it goes on from that; without one, every entry dated
// on or after the day the damaged file was last written is new.
struct DamageCase {
    const char* what;
    StoredSeenEntries stored;
    std::string_view whyNames;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.what; }

std::vector<DamageCase> damageCases() {
    const auto read = [](core::Text text) {
        return StoredSeenEntries{StoredSeenEntries::Kind::read, std::move(text), "2026-12-17"};
    };
    return {
        {"truncated", read("{\"format\":1,\"regi"), "parse error"},
        {"not JSON", read("garbage"), "parse error"},
        {"empty", read(""), "parse error"},
        {"an empty list", read("[]"), "not a JSON object"},
        {"another shape", read("{\"format\":1,\"regions\":[]}"), "\"regions\" is not an object"},
        {"an unknown format", read("{\"format\":2,\"regions\":{}}"), "its format is 2"},
        {"a format past the integers", read("{\"format\":4294967297,\"regions\":{}}"), "its format is 4294967297"},
        {"NUL bytes", read(core::Text("{\"format\":1,\0\0\0", 15)), "parse error"},
        {"not readable",
         {StoredSeenEntries::Kind::unreadable, "/state/seen-entries.json is larger than 67108864 bytes (70000000)",
          "2026-12-17"},
         "larger than"},
    };
}

class DamagedRecord : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedRecord, IsSetAsideAndRecoveredFromThePreviousGeneration) {
    FakeSeenEntriesStore store;
    keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    store.previous = store.stored;  // the good generation
    store.stored = GetParam().stored;
    const KeptSeenEntries kept =
        keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s2", "https://x/s1"})}, plainRequest());
    EXPECT_TRUE(kept.failed) << "a run that met a damaged record is never counted as a quiet one";
    ASSERT_GE(kept.messages.size(), 2U);
    EXPECT_EQ(kept.messages[0].find("the memory of seen entries could not be read ("), 0U) << kept.messages[0];
    EXPECT_NE(kept.messages[0].find(GetParam().whyNames), core::Text::npos) << kept.messages[0];
    EXPECT_NE(kept.messages[0].find("moved aside to /state/seen-entries.json.unreadable-20261218-093002"),
              core::Text::npos)
        << kept.messages[0];
    EXPECT_NE(kept.messages[1].find("previous generation"), core::Text::npos) << kept.messages[1];
    EXPECT_FALSE(kept.news[0].firstRun);
    EXPECT_EQ(urlsOf(kept.news[0].newEntries), std::vector<core::Text>{"https://x/s2"});
}

TEST_P(DamagedRecord, WithoutAReadableGenerationReportsEverythingSinceItWasLastWritten) {
    FakeSeenEntriesStore store;
    store.stored = GetParam().stored;
    RegionCheck shanghai = check(9, "上海", {"https://x/old"}, "2026-12-16");
    shanghai.outcome.entries.insert(shanghai.outcome.entries.begin(),
                                    ListEntry{"2026-12-17", "昨天的决定", "https://x/new", ""});
    const KeptSeenEntries kept = keepSeenEntries(store, std::vector{shanghai}, plainRequest());
    EXPECT_TRUE(kept.failed);
    EXPECT_EQ(urlsOf(kept.news[0].newEntries), std::vector<core::Text>{"https://x/new"})
        << "what came since the last good run is not absorbed";
    EXPECT_NE(std::find_if(kept.messages.begin(), kept.messages.end(),
                           [](const core::Text& m) { return m.find("dated 2026-12-17 or later") != m.npos; }),
              kept.messages.end());
}

INSTANTIATE_TEST_SUITE_P(Stored, DamagedRecord, ::testing::ValuesIn(damageCases()), [](const auto& info) {
    std::string name = info.param.what;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

TEST(KeepSeenEntries, AMissingRecordBesideAPreviousGenerationIsRecovered) {
    FakeSeenEntriesStore store;
    keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    store.previous = store.stored;
    store.stored.reset();  // a run ended between keeping the copy and writing anew
    const KeptSeenEntries kept =
        keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    EXPECT_TRUE(kept.failed);
    EXPECT_FALSE(kept.news[0].firstRun);
    EXPECT_TRUE(kept.news[0].newEntries.empty());
}

TEST(KeepSeenEntries, ARecordThatCanBeNeitherReadNorMovedAsideIsLeftAsItIsAndNothingIsTold) {
    FakeSeenEntriesStore store;
    store.stored = StoredSeenEntries{StoredSeenEntries::Kind::read, "garbage"};
    store.asideFails = "could not move aside /state/seen-entries.json: Read-only file system";
    const KeptSeenEntries kept =
        keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    EXPECT_TRUE(kept.failed);
    EXPECT_TRUE(kept.unread);
    EXPECT_EQ(store.events, (std::vector<core::Text>{"hold", "read", "aside 20261218-093002", "let go"}));
    EXPECT_EQ(store.stored->text, "garbage");
    ASSERT_EQ(kept.messages.size(), 1U);
    EXPECT_NE(kept.messages[0].find("Read-only file system"), core::Text::npos);
}

TEST(KeepSeenEntries, WithoutTheHoldNothingIsReadOrWrittenAndNothingIsTold) {
    FakeSeenEntriesStore store;
    store.holdFails = "another run has held /state/seen-entries.lock for 30 s or more";
    const KeptSeenEntries kept =
        keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    EXPECT_TRUE(kept.failed);
    EXPECT_TRUE(kept.unread);
    EXPECT_TRUE(store.events.empty());
    EXPECT_EQ(kept.messages,
              std::vector<core::Text>{
                  "could not take the memory of seen entries: another run has held /state/seen-entries.lock for 30 s "
                  "or more"});
}

TEST(KeepSeenEntries, ARecordNotWrittenStillReportsAndSaysTheNewsComesAgain) {
    FakeSeenEntriesStore store;
    keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    store.writeFails = "could not write /state/x: No space left on device";
    const KeptSeenEntries kept = keepSeenEntries(
        store, std::vector{check(1, "北京", {"https://x/b1"}), check(9, "上海", {"https://x/s2"})}, plainRequest());
    EXPECT_TRUE(kept.failed);
    EXPECT_TRUE(kept.unwritten);
    EXPECT_FALSE(kept.unread);
    EXPECT_EQ(kept.messages, std::vector<core::Text>{
                                 "could not write the memory of seen entries: could not write /state/x: No space left "
                                 "on device"});
    ASSERT_EQ(kept.news[1].newEntries.size(), 1U);
}

TEST(KeepSeenEntries, WritesTheFeedFromTheMergedRecordBeforeLettingGo) {
    FakeSeenEntriesStore store;
    // Another run's entries, already in the record when this run takes it.
    keepSeenEntries(store, std::vector{check(1, "北京", {"https://x/b1"})}, plainRequest());
    store.events.clear();
    const KeptSeenEntries kept = keepSeenEntries(
        store, std::vector{check(9, "上海", {"https://x/s1"})},
        SeenEntriesRequest{core::Text{now}, FeedSource{"https://www.csrc.gov.cn", "csrc-monitor", core::Text{now}}});
    EXPECT_EQ(store.events, (std::vector<core::Text>{"hold", "read", "write", "feed", "let go"}));
    ASSERT_TRUE(store.feed);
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
    EXPECT_EQ(kept.messages.back(),
              "could not write the Atom feed: could not create /srv/feed.xml.tmp-1-0: Permission denied");
}

TEST(AsideStamp, IsTheRunsDateAndTimeInDigits) {
    EXPECT_EQ(asideStamp("2026-12-18T09:30:02+08:00"), "20261218-093002");
    EXPECT_EQ(asideStamp("2026-01-05T23:59:59-05:00"), "20260105-235959");
}

}  // namespace
}  // namespace csrc::sweep
