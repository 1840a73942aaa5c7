// SPDX-License-Identifier: MIT
#include "sweep/keep_seen_entries.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "sweep/seen_entries_file.hpp"

namespace csrc::sweep {
namespace {

using check::CheckResult;
using check::ListEntry;

constexpr std::string_view now = "2026-12-18T09:30:02+08:00";
constexpr std::string_view seenEntriesPlace = "/state/seen-entries.json";

// A store kept in the test itself that records, in order, what was done to it.
class FakeStore final : public SeenEntriesStore {
public:
    std::optional<StoredSeenEntries> stored;  // nothing: absent
    std::optional<core::Text> holdFails, asideFails, writeFails, feedFails;
    std::vector<core::Text> events;
    std::optional<core::Text> feed;

    std::variant<std::unique_ptr<Hold>, StoreFailure> hold() override {
        if (holdFails) {
            return StoreFailure{*holdFails};
        }
        events.push_back("hold");
        return std::make_unique<Held>(events);
    }
    StoredSeenEntries readSeenEntries() override {
        events.push_back("read");
        return stored.value_or(StoredSeenEntries{});
    }
    std::variant<core::Text, StoreFailure> setSeenEntriesAside(const core::Text& stamp) override {
        events.push_back("aside " + stamp);
        if (asideFails) {
            return StoreFailure{*asideFails};
        }
        stored.reset();
        return core::Text{seenEntriesPlace} + ".unreadable-" + stamp;
    }
    std::optional<StoreFailure> writeSeenEntries(const core::Text& text) override {
        events.push_back("write");
        if (writeFails) {
            return StoreFailure{*writeFails};
        }
        stored = StoredSeenEntries{StoredSeenEntries::Kind::read, text};
        return std::nullopt;
    }
    std::optional<StoreFailure> writeFeed(const core::Text& text) override {
        events.push_back("feed");
        if (feedFails) {
            return StoreFailure{*feedFails};
        }
        feed = text;
        return std::nullopt;
    }

    SeenEntries seen() const {
        EXPECT_TRUE(stored && stored->kind == StoredSeenEntries::Kind::read);
        return std::get<SeenEntries>(parseSeenEntries(stored->text));
    }

private:
    class Held final : public Hold {
    public:
        explicit Held(std::vector<core::Text>& events) : events_{events} {}
        ~Held() override { events_.push_back("let go"); }

    private:
        std::vector<core::Text>& events_;
    };
};

RegionCheck check(std::size_t index, std::string_view region, std::vector<std::string_view> links) {
    RegionCheck made{
        index, core::Text{region}, "https://www.csrc.gov.cn/r", {CheckResult::otherDay, "2026-12-16", "", ""}};
    for (const std::string_view url : links) {
        made.outcome.entries.push_back(ListEntry{"2026-12-16", "决定 " + core::Text{url}, core::Text{url}, ""});
    }
    return made;
}

SeenEntriesRequest plainRequest() { return SeenEntriesRequest{core::Text{now}, std::nullopt}; }

TEST(KeepSeenEntries, FirstRunRecordsABaselineAndSaysSo) {
    FakeStore store;
    const std::vector<RegionCheck> checks{check(0, "证监会总站", {"https://x/h1"}), check(9, "上海", {"https://x/s1"})};
    const KeptSeenEntries kept = keepSeenEntries(store, checks, plainRequest());
    EXPECT_FALSE(kept.failed);
    EXPECT_EQ(kept.messages, std::vector<core::Text>{"首次运行：已记录现有条目，之后只报告新条目"});
    ASSERT_EQ(kept.news.size(), 2U);
    EXPECT_TRUE(kept.news[0].firstRun && kept.news[1].firstRun);
    EXPECT_EQ(store.events, (std::vector<core::Text>{"hold", "read", "write", "let go"}));
    EXPECT_EQ(store.seen().size(), 2U);
}

TEST(KeepSeenEntries, TheNextRunReportsWhatWasAddedAndSaysNothingElse) {
    FakeStore store;
    keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    const KeptSeenEntries kept = keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s2", "https://x/s1"})},
                                                 SeenEntriesRequest{"2026-12-18T12:30:00+08:00", std::nullopt});
    EXPECT_TRUE(kept.messages.empty());
    ASSERT_EQ(kept.news[0].newEntries.size(), 1U);
    EXPECT_EQ(kept.news[0].newEntries[0].url, "https://x/s2");
    EXPECT_EQ(store.seen().at("上海").entries.size(), 2U);
}

TEST(KeepSeenEntries, NamesTheRegionsNewToASeenEntriesOfOthers) {
    FakeStore store;
    keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    const KeptSeenEntries kept = keepSeenEntries(
        store, std::vector{check(1, "北京", {"https://x/b1"}), check(9, "上海", {"https://x/s1"})}, plainRequest());
    EXPECT_EQ(kept.messages, std::vector<core::Text>{"首次运行：已记录现有条目，之后只报告新条目（北京）"});
}

struct UnreadableCase {
    const char* what;
    StoredSeenEntries stored;
    std::string_view whyNames;
};

class UnreadableSeenEntriesTest : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableSeenEntriesTest, IsMovedAsideUnderADatedNameAndTheRunStartsAfresh) {
    FakeStore store;
    store.stored = GetParam().stored;
    const KeptSeenEntries kept = keepSeenEntries(
        store, std::vector{check(9, "上海", {"https://x/s1"})},
        SeenEntriesRequest{core::Text{now}, FeedSource{"https://www.csrc.gov.cn", "csrc-monitor", core::Text{now}}});
    EXPECT_FALSE(kept.failed);
    EXPECT_EQ(store.events,
              (std::vector<core::Text>{"hold", "read", "aside 20261218-093002", "write", "feed", "let go"}));
    ASSERT_EQ(kept.messages.size(), 2U);
    EXPECT_EQ(kept.messages[0].find("the memory of seen entries could not be read ("), 0U) << kept.messages[0];
    EXPECT_NE(kept.messages[0].find(GetParam().whyNames), core::Text::npos) << kept.messages[0];
    EXPECT_NE(kept.messages[0].find("moved aside to /state/seen-entries.json.unreadable-20261218-093002 and the "
                                    "sweep starts afresh"),
              core::Text::npos)
        << kept.messages[0];
    EXPECT_EQ(kept.messages[1], "首次运行：已记录现有条目，之后只报告新条目");
    EXPECT_TRUE(kept.news[0].firstRun);
    EXPECT_EQ(store.seen().at("上海").entries.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, UnreadableSeenEntriesTest,
    ::testing::Values(
        UnreadableCase{"not JSON", {StoredSeenEntries::Kind::read, "{\"format\":1,\"regi"}, "parse error"},
        UnreadableCase{"another shape", {StoredSeenEntries::Kind::read, "[]"}, "not a JSON object"},
        UnreadableCase{"not readable",
                       {StoredSeenEntries::Kind::unreadable, "could not open /state/x: Permission denied"},
                       "Permission denied"}));

TEST(KeepSeenEntries, ASeenEntriesThatCanBeNeitherReadNorMovedAsideIsLeftAsItIs) {
    FakeStore store;
    store.stored = StoredSeenEntries{StoredSeenEntries::Kind::read, "garbage"};
    store.asideFails = "could not move aside /state/seen-entries.json: Read-only file system";
    const KeptSeenEntries kept =
        keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    EXPECT_TRUE(kept.failed);
    EXPECT_EQ(store.events, (std::vector<core::Text>{"hold", "read", "aside 20261218-093002", "let go"}));
    EXPECT_EQ(store.stored->text, "garbage");
    ASSERT_EQ(kept.messages.size(), 1U);
    EXPECT_NE(kept.messages[0].find("Read-only file system"), core::Text::npos);
    EXPECT_TRUE(kept.news[0].newEntries.empty());
}

TEST(KeepSeenEntries, WithoutTheHoldNothingIsReadOrWrittenOrReported) {
    FakeStore store;
    store.holdFails = "another run has held /state/seen-entries.lock for 30 s or more";
    const KeptSeenEntries kept =
        keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    EXPECT_TRUE(kept.failed);
    EXPECT_TRUE(store.events.empty());
    EXPECT_EQ(kept.messages,
              std::vector<core::Text>{
                  "could not take the memory of seen entries: another run has held /state/seen-entries.lock for 30 s "
                  "or more"});
    ASSERT_EQ(kept.news.size(), 1U);
    EXPECT_FALSE(kept.news[0].remembered);
}

TEST(KeepSeenEntries, ASeenEntriesNotWrittenStillReportsButClaimsNoBaseline) {
    FakeStore store;
    keepSeenEntries(store, std::vector{check(9, "上海", {"https://x/s1"})}, plainRequest());
    store.writeFails = "could not write /state/x: No space left on device";
    const KeptSeenEntries kept = keepSeenEntries(
        store, std::vector{check(1, "北京", {"https://x/b1"}), check(9, "上海", {"https://x/s2"})}, plainRequest());
    EXPECT_TRUE(kept.failed);
    EXPECT_EQ(kept.messages, std::vector<core::Text>{
                                 "could not write the memory of seen entries: could not write /state/x: No space left "
                                 "on device"});
    ASSERT_EQ(kept.news[1].newEntries.size(), 1U);
}

TEST(KeepSeenEntries, WritesTheFeedFromTheMergedSeenEntriesBeforeLettingGo) {
    FakeStore store;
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
    FakeStore store;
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
