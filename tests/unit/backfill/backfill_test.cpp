// SPDX-License-Identifier: MIT
// A backfill over a fake list service, on the virtual clock and a real
// archive: the pages it asks for and when, how it waits out refusals and
// comes back to a region, where it stops, and how a later run goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "backfill/backfill.hpp"
#include "backfill/coverage_report.hpp"
#include "check/region_directory.hpp"
#include "doubles/fake_list_service_page.hpp"
#include "doubles/plain_origin.hpp"
#include "unit/archive/archive_testing.hpp"

namespace csrc::backfill {
namespace {

using csrc::testing::FakeList;
using csrc::testing::ServiceEvent;
using csrc::testing::ServiceRefusal;
using csrc::testing::valueOf;
using End = RegionRun::End;

// Region addresses are built on this host, and the stored identities carry it without the scheme.
constexpr std::string_view siteHost = "http://127.0.0.1:47911";
// Places in check::regionDirectory. The tests look the same regions up in the archive as 北京 and
// 上海, so these numbers must change with the directory's order.
constexpr std::size_t beijing = 1;
constexpr std::size_t shanghai = 9;

core::Text addressOf(std::size_t index) {
    return check::regionAddress(core::Text{siteHost}, check::regionDirectory[index]);
}

// A request of the list service: the region and the page (0: the list page's load).
using Asked = std::pair<std::size_t, std::int64_t>;

// Holds what outlives a single run: the archive, the clock, the fake lists and the record of
// events and notes. Calling run() twice on one object therefore stands for a backfill and a later
// one over the same archive, and a test may change the lists in between.
struct BackfillRuns {
    explicit BackfillRuns(const archive::OpenOptions& options = {})
        : archive{csrc::testing::openArchive(folder.file("archive.sqlite3"), options)} {}

    // Makes an empty list on the first use of a region, and gives back the same one after that, so
    // a test can assign the list and then set its refusals or contents.
    FakeList& list(std::size_t index) { return lists[addressOf(index)]; }

    // 北京's entry at that place of the fake list (0: the newest of 45).
    archive::EntryId entryAt(int place) {
        // Serial and day both fall by one a place: place 0 is t20240630_45, place 2 is
        // t20240628_43. The day is not padded, so this holds for places 0 to 20, down to
        // t20240610_25.
        const std::string serial = std::to_string(45 - place);
        const std::string day = std::to_string(30 - place);
        const auto stored = valueOf(
            archive.entryOf("北京", "//127.0.0.1:47911/beijing/c103570/t202406" + day + "_" + serial + ".shtml"));
        // An exception rather than an ASSERT, which GoogleTest allows only in functions returning
        // void.
        if (!stored) {
            throw std::runtime_error("no entry at place " + std::to_string(place));
        }
        return stored->id;
    }

    // One run to its end; its events and notes are added to the runs' before.
    std::vector<RegionRun> run(std::vector<std::size_t> regions, core::Text since = {}, Pace pace = {}) {
        // The page and the backfill are new for each run, so a second run knows of the first only
        // through the archive.
        csrc::testing::FakeListServicePage page{clock, lists, events};
        bool ended = false;
        Backfill backfill{
            BackfillPlan{std::move(regions), core::Text{siteHost}, csrc::testing::plainOrigin, std::move(since), pace},
            page,
            clock,
            archive,
            [this](const BackfillNote& note) { notes.push_back(note); },
            [&ended] { ended = true; }};
        // start() must return before the run has ended; the steps that finish it come as the clock
        // is run.
        backfill.start();
        EXPECT_FALSE(ended) << "the run ends from the clock";
        // The hour counts from the clock's present time, because a later run begins where the one
        // before left the clock. It leaves ample room for the longest case here, three rounds of
        // 30 seconds of waits.
        clock.run(clock.now() + 60 * 60 * 1000);
        EXPECT_TRUE(ended);
        return backfill.regions();
    }

    // The requests of the runs so far from `from` on, the loads left out.
    std::vector<Asked> requests(std::size_t from = 0) const {
        // Passing the number of events before a run as `from` gives the requests of that run
        // alone.
        std::vector<Asked> asked;
        for (std::size_t at = from; at < events.size(); ++at) {
            if (events[at].page > 0) {
                asked.emplace_back(indexOf(events[at].address), events[at].page);
            }
        }
        return asked;
    }

    // The reverse of addressOf, by trying each region. An unknown address gives the directory's
    // size, which equals no region's index, so a comparison with the expected requests fails
    // instead of passing by chance.
    static std::size_t indexOf(const core::Text& address) {
        for (std::size_t index = 0; index < check::regionDirectory.size(); ++index) {
            if (addressOf(index) == address) {
                return index;
            }
        }
        return check::regionDirectory.size();
    }

    // The start of every list request: each request of the run, and the one
    // the list page's own script makes from its load event, a little after
    // the load has ended (its latest, as the pace takes it).
    std::vector<std::int64_t> listRequestTimes() const {
        std::vector<std::int64_t> times;
        for (const ServiceEvent& event : events) {
            times.push_back(event.page == 0 ? event.at + 300 + Pace{}.ownRequestAfterLoadMilliseconds : event.at);
        }
        // A load is moved to the later time of its script's request, which may put it past the
        // event that follows it; the gaps are meaningful only in order of time.
        std::sort(times.begin(), times.end());
        return times;
    }

    // Counts the entries the archive holds under the region's display name, over all runs so far.
    std::size_t archived(std::size_t index) {
        return valueOf(archive.regionEntries(check::regionDirectory[index].displayName)).size();
    }

    // Comes before the archive, whose file lies in it: members are built in this order and
    // destroyed in reverse, so the archive is gone before its folder.
    csrc::testing::TemporaryFolder folder;
    archive::Archive archive;
    csrc::testing::FakeSweepClock clock;
    std::map<core::Text, FakeList> lists;
    // Grows over all runs and is not cleared, so a test that wants a later run alone notes the
    // size first.
    std::vector<ServiceEvent> events;
    std::vector<BackfillNote> notes;
};

// Expects sorted times in milliseconds and compares neighbours; with fewer than two there is
// nothing to compare.
void expectSpacedApart(const std::vector<std::int64_t>& times) {
    for (std::size_t at = 1; at < times.size(); ++at) {
        EXPECT_GE(times[at] - times[at - 1], 2000) << "list requests " << at - 1 << " and " << at;
    }
}

// 45 entries at 20 a page make pages of 20, 20 and 5, so three requests reach the end.
TEST(Backfill, ReadsTheWholeListPageByPageIntoTheArchive) {
    BackfillRuns runs;
    runs.list(beijing) = FakeList{45};
    const std::vector<RegionRun> regions = runs.run({beijing});
    EXPECT_EQ(runs.requests(), (std::vector<Asked>{{beijing, 1}, {beijing, 2}, {beijing, 3}}));
    ASSERT_EQ(regions.size(), 1U);
    EXPECT_EQ(regions[0].end, End::listEnd);
    ASSERT_TRUE(regions[0].progress);
    const archive::BackfillProgress saved = *valueOf(runs.archive.backfillProgress("北京"));
    EXPECT_EQ(saved, *regions[0].progress);
    // The next page is one past the last one read: three pages read leave 4, with the list marked
    // finished.
    EXPECT_EQ((std::tuple{saved.nextPage, saved.reportedTotal, saved.pagesRead, saved.finished}),
              (std::tuple{std::int64_t{4}, std::optional<std::int64_t>{45}, std::int64_t{3}, true}));
    EXPECT_EQ(runs.archived(beijing), 45U);
    // The archive gives the region's entries oldest first, so the newest is at the back.
    const archive::StoredEntry newest = valueOf(runs.archive.regionEntries("北京")).back();
    EXPECT_EQ(newest.record.identity, "//127.0.0.1:47911/beijing/c103570/t20240630_45.shtml");
    EXPECT_EQ(newest.record.manuscriptId, "m45");
    std::vector<std::tuple<std::int64_t, std::int64_t>> told;
    for (const BackfillNote& note : runs.notes) {
        EXPECT_EQ(note.kind, BackfillNote::Kind::pageRead);
        EXPECT_EQ(note.lastPage, 3);
        told.emplace_back(note.page, note.entries);
    }
    // The entries told are a running sum, not the count of each page: 20, 20 + 20, then 40 + 5.
    EXPECT_EQ(told, (std::vector<std::tuple<std::int64_t, std::int64_t>>{{1, 20}, {2, 40}, {3, 45}}));
    expectSpacedApart(runs.listRequestTimes());
    EXPECT_EQ(backfillExitStatus(regions), 0);
}

// An invented decision on a company and a person: 130 万元 of fines in all.
constexpr std::string_view decision = R"(行政处罚决定书
〔2024〕44号

当事人：北辰云帆科技股份有限公司，住所：北京市海淀区。
周某川，男，1975年3月出生，时任北辰云帆科技股份有限公司董事长，住址：北京市朝阳区。

依据《证券法》的有关规定，我局对北辰云帆科技股份有限公司信息披露违法行为进行了立案调查、审理。本案现已调查、审理终结。

依据《证券法》第一百九十七条第二款的规定，我局决定：
一、对北辰云帆科技股份有限公司给予警告，并处以100万元罚款；
二、对周某川给予警告，并处以30万元罚款。

中国证券监督管理委员会北京监管局
2024年6月20日)";

// The first run stores the rows without texts. The second finds no new entry on page 1 and stops
// there, yet must still take the decisions from that page's rows, so all places used here lie
// within the first 20.
TEST(Backfill, ARowsDecisionTextIsKeptAsItsEntrysDecisionUnlessItsDetailPageGaveOne) {
    BackfillRuns runs;
    runs.list(beijing) = FakeList{45};
    runs.run({beijing});
    // Before the rows carried their texts, two detail pages were read: one gave its decision, one failed twice.
    constexpr const char* noon = "2024-07-01T12:00:00+08:00";
    archive::EntryDetails fromPage;
    fromPage.text = "正文";
    fromPage.attempts = 1;
    fromPage.lastAttempt = noon;
    archive::EntryDetails failed;
    failed.failure = "the detail page answered HTTP 404";
    failed.attempts = 2;
    failed.lastAttempt = noon;
    csrc::testing::inTransaction(runs.archive, [&](archive::WriteTransaction& transaction) {
        csrc::testing::done(runs.archive.saveDetails(transaction, runs.entryAt(1), fromPage));
        csrc::testing::done(runs.archive.saveDetails(transaction, runs.entryAt(2), failed));
    });
    // Three states meet the same text: place 0 has no details yet, place 1 has a text from its
    // page, and place 2 has a failure without a text.
    for (const int place : {0, 1, 2}) {
        runs.list(beijing).contents[place] = core::Text{decision};
    }
    // A short text that merely points to an attachment is no decision, so this entry must stay
    // without details.
    runs.list(beijing).contents[3] = "详见附件";
    runs.run({beijing});

    for (const int place : {0, 2}) {
        SCOPED_TRACE(place);
        const std::optional<archive::EntryDetails> kept = valueOf(runs.archive.detailsOf(runs.entryAt(place)));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->source, archive::DetailSource::listContent);
        EXPECT_EQ(kept->text, decision);
        ASSERT_EQ(kept->parties.size(), 2U);
        EXPECT_EQ(kept->parties[0].name, "北辰云帆科技股份有限公司");
        EXPECT_EQ(kept->parties[1].name, "周某川");
        // 万 is ten thousand: 100万 and 30万 are 1000000 + 300000, and the sum is kept in yuan as
        // digits.
        EXPECT_EQ(kept->fine, "1300000");
        EXPECT_EQ(kept->decisionDate, "2024-06-20");
        // Place 2 had a failure before; a decision found in the list clears it.
        EXPECT_EQ(kept->failure, std::nullopt);
        // Taking the text from the list counts as one more attempt: 0 + 1 at place 0, 2 + 1 at
        // place 2.
        EXPECT_EQ(kept->attempts, place == 0 ? 1 : 3);
    }
    // The whole record is compared, so even the attempts and the time of the last one must be as
    // the detail page left them.
    EXPECT_EQ(valueOf(runs.archive.detailsOf(runs.entryAt(1))), fromPage);
    EXPECT_EQ(valueOf(runs.archive.detailsOf(runs.entryAt(3))), std::nullopt);
}

TEST(Backfill, APageWhoseDecisionsTheArchiveCannotKeepIsNotKeptAtAll) {
    // Room for the entries, not for page 2's long texts.
    BackfillRuns runs{archive::OpenOptions{.maxPages = 128}};
    runs.list(beijing) = FakeList{45};
    core::Text longer{decision};
    // The phrase is ten characters of three bytes, so each text gains 30000 bytes and the 20 rows
    // together about 600000. If SQLite's pages have their default 4096 bytes, 128 of them hold
    // 524288.
    for (int line = 0; line < 1000; ++line) {
        longer += "依据证券法的有关规定";
    }
    // Places count from 0, so 20 to 39 are exactly the rows of page 2.
    for (int place = 20; place < 40; ++place) {
        runs.list(beijing).contents[place] = longer;
    }
    const std::vector<RegionRun> regions = runs.run({beijing});
    EXPECT_EQ(regions[0].end, End::archiveFailed);
    // Page 2's rows went with their decisions.
    EXPECT_EQ(runs.archived(beijing), 20U);
    // Progress stays with the rows: page 1 is kept and page 2 is still the next to read, so a
    // later run would ask for it again.
    EXPECT_EQ(valueOf(runs.archive.backfillProgress("北京"))->nextPage, 2);
}

TEST(Backfill, ARefusedPageIsAskedAgainAfterTwoFourEightAndSixteenSeconds) {
    BackfillRuns runs;
    runs.list(beijing) = FakeList{45};
    // One refusal is used up by each request of page 2. The four differ in form, from an HTTP
    // status to a total of zero, but all must be waited out alike; the fifth request is answered.
    runs.list(beijing).refusals[2] = {ServiceRefusal::http403, ServiceRefusal::webPage, ServiceRefusal::truncated,
                                      ServiceRefusal::zeroTotal};
    const std::vector<RegionRun> regions = runs.run({beijing});
    EXPECT_EQ(regions[0].end, End::listEnd);
    EXPECT_EQ(runs.archived(beijing), 45U);
    std::vector<std::int64_t> pageTwo;
    for (const ServiceEvent& event : runs.events) {
        if (event.page == 2) {
            pageTwo.push_back(event.at);
        }
    }
    ASSERT_EQ(pageTwo.size(), 5U);
    // Each wait runs from the refusal, which comes a few milliseconds after its request.
    const std::vector<std::int64_t> waits{2000, 4000, 8000, 16000};
    for (std::size_t at = 0; at < waits.size(); ++at) {
        EXPECT_GE(pageTwo[at + 1] - pageTwo[at], waits[at]);
        // The upper bound shows that a wait is not lengthened by other steps; 100 milliseconds
        // cover the time the refusal itself takes.
        EXPECT_LT(pageTwo[at + 1] - pageTwo[at], waits[at] + 100);
    }
    std::vector<std::int32_t> told;
    for (const BackfillNote& note : runs.notes) {
        if (note.kind == BackfillNote::Kind::refused) {
            told.push_back(note.waitMilliseconds);
            EXPECT_EQ(note.page, 2);
        }
    }
    EXPECT_EQ(told, (std::vector<std::int32_t>{2000, 4000, 8000, 16000}));
}

TEST(Backfill, APageThatStopsAnsweringIsLoadedAgainBeforeItIsAskedAgain) {
    BackfillRuns runs;
    runs.list(beijing) = FakeList{45};
    runs.list(beijing).refusals[2] = {ServiceRefusal::unanswered};
    const std::vector<RegionRun> regions = runs.run({beijing});
    EXPECT_EQ(regions[0].end, End::listEnd);
    std::vector<std::int64_t> asked;
    for (const ServiceEvent& event : runs.events) {
        asked.push_back(event.page);
    }
    // Page 0 is a load: the list page is loaded, pages 1 and 2 are asked for, 2 stays unanswered,
    // the list page is loaded anew, and 2 is asked again before 3.
    EXPECT_EQ(asked, (std::vector<std::int64_t>{0, 1, 2, 0, 2, 3}));
    // The second load brings a list request of its own, which must keep the same distance from
    // those around it.
    expectSpacedApart(runs.listRequestTimes());
}

TEST(Backfill, ARegionRefusedThroughEveryWaitIsComeBackToAfterTheOthers) {
    BackfillRuns runs;
    runs.list(beijing) = FakeList{45};
    runs.list(shanghai) = FakeList{30};
    // Five refusals use up one round, the first request and one after each of the four waits, so
    // the sixth request of page 2 falls in the later round and is answered.
    runs.list(beijing).refusals[2] = std::deque<ServiceRefusal>(5, ServiceRefusal::http429);
    const std::vector<RegionRun> regions = runs.run({beijing, shanghai});
    std::vector<Asked> expected{{beijing, 1}};
    expected.insert(expected.end(), 5, Asked{beijing, 2});
    // 上海's 30 entries take two pages. 北京 then goes on at page 2, without asking for page 1 again.
    expected.insert(expected.end(), {{shanghai, 1}, {shanghai, 2}, {beijing, 2}, {beijing, 3}});
    EXPECT_EQ(runs.requests(), expected);
    EXPECT_EQ(regions[0].end, End::listEnd);
    EXPECT_EQ(regions[1].end, End::listEnd);
    EXPECT_EQ(runs.archived(beijing), 45U);
    EXPECT_EQ(runs.archived(shanghai), 30U);
    EXPECT_EQ(std::count_if(runs.notes.begin(), runs.notes.end(),
                            [](const BackfillNote& note) { return note.kind == BackfillNote::Kind::deferred; }),
              1);
    expectSpacedApart(runs.listRequestTimes());
    EXPECT_EQ(backfillExitStatus(regions), 0);
}

TEST(Backfill, ARegionStillRefusedAfterItsLaterRoundsIsLeftAndTheNextRunGoesOnFromItsGap) {
    BackfillRuns runs;
    runs.list(beijing) = FakeList{45};
    // One round, and two more after the others: five answers each.
    runs.list(beijing).refusals[2] = std::deque<ServiceRefusal>(15, ServiceRefusal::http503);
    const std::vector<RegionRun> first = runs.run({beijing});
    EXPECT_EQ(first[0].end, End::refused);
    // Page 1 once and page 2 fifteen times; page 3 is not tried past the gap.
    EXPECT_EQ(runs.requests().size(), 16U);
    EXPECT_EQ(runs.archived(beijing), 20U);
    EXPECT_EQ(valueOf(runs.archive.backfillProgress("北京"))->nextPage, 2);
    EXPECT_EQ(backfillExitStatus(first), 3);
    // The gap runs from the saved next page, 2, to the last page of 45 entries, 3.
    EXPECT_EQ(coverageReport(first, valueOf(runs.archive.coverage()), ""),
              "北京  archived 20 of the 45 entries the list service reported; pages 2-3 not read (throttled)\n");

    const std::size_t before = runs.events.size();
    // The fifteen refusals are used up, so page 2 is answered now, and the run starts there
    // instead of at page 1.
    const std::vector<RegionRun> second = runs.run({beijing});
    EXPECT_EQ(runs.requests(before), (std::vector<Asked>{{beijing, 2}, {beijing, 3}}));
    EXPECT_EQ(second[0].end, End::listEnd);
    EXPECT_EQ(runs.archived(beijing), 45U);
    EXPECT_EQ(coverageReport(second, valueOf(runs.archive.coverage()), ""),
              "北京  archived 45 of the 45 entries the list service reported\n");
}

TEST(Backfill, AListReadToItsEndIsReadAgainUpToThePageWithNothingNew) {
    BackfillRuns runs;
    runs.list(beijing) = FakeList{45};
    runs.run({beijing});
    // 25 entries published since, one a day: the 45 move down the list.
    runs.list(beijing) = FakeList{70, "2024-07-25"};
    std::size_t before = runs.events.size();
    std::vector<RegionRun> again = runs.run({beijing});
    // Of the 70 entries, page 1 holds 20 new ones, page 2 the other 5 with 15 known ones, and page
    // 3 only known ones. The reading stops there, so page 4 is not asked for.
    EXPECT_EQ(runs.requests(before), (std::vector<Asked>{{beijing, 1}, {beijing, 2}, {beijing, 3}}));
    EXPECT_EQ(again[0].end, End::nothingNew);
    EXPECT_EQ(runs.archived(beijing), 70U);
    const archive::BackfillProgress progress = *valueOf(runs.archive.backfillProgress("北京"));
    EXPECT_TRUE(progress.finished);
    // Reading again replaces the earlier total of 45, while the list stays marked as finished.
    EXPECT_EQ(progress.reportedTotal, 70);

    before = runs.events.size();
    again = runs.run({beijing});
    // With nothing published in between, page 1 alone is enough to see it.
    EXPECT_EQ(runs.requests(before), (std::vector<Asked>{{beijing, 1}}));
    EXPECT_EQ(again[0].end, End::nothingNew);
    EXPECT_EQ(backfillExitStatus(again), 0);
}

TEST(Backfill, SinceStopsAtThePageDatedWhollyBeforeIt) {
    BackfillRuns runs;
    // Page 1 runs from 2024-06-30 to 06-11, page 2 from 06-10 back.
    runs.list(beijing) = FakeList{45};
    // The day falls inside page 1, so reading goes on; page 2 lies wholly before it and ends the
    // run. That page's rows are kept too, which makes 40 entries, and page 3 is not asked for.
    const std::vector<RegionRun> regions = runs.run({beijing}, "2024-06-15");
    EXPECT_EQ(runs.requests(), (std::vector<Asked>{{beijing, 1}, {beijing, 2}}));
    EXPECT_EQ(regions[0].end, End::since);
    // Stopping at the day counts as finished, although five older entries were not read.
    EXPECT_TRUE(valueOf(runs.archive.backfillProgress("北京"))->finished);
    EXPECT_EQ(coverageReport(regions, valueOf(runs.archive.coverage()), "2024-06-15"),
              "北京  archived 40 of the 45 entries the list service reported; read back to entries dated before "
              "2024-06-15\n");
}

TEST(Backfill, APageThatCannotBeLoadedOrNamesNoChannelLeavesItsRegionUnread) {
    BackfillRuns runs;
    runs.list(beijing) = FakeList{45};
    runs.list(beijing).loadStatus = 503;
    runs.list(shanghai) = FakeList{45};
    runs.list(shanghai).namesChannel = false;
    // Without later rounds a region is left after its first five tries.
    const std::vector<RegionRun> regions = runs.run({beijing, shanghai}, {}, Pace{.laterRounds = 0});
    EXPECT_EQ(regions[0].end, End::refused);
    EXPECT_EQ(regions[1].end, End::noChannel);
    // The first load and one after each wait; then the one request of 上海's page.
    EXPECT_EQ(
        std::count_if(runs.events.begin(), runs.events.end(),
                      [](const ServiceEvent& event) { return event.page == 0 && event.address == addressOf(beijing); }),
        5);
    // 北京 has no list request, since its page never loaded. A page without a channel is not asked
    // again: waiting is for refusals.
    EXPECT_EQ(runs.requests(), (std::vector<Asked>{{shanghai, 1}}));
    // No answer gave a total, so the last page is unknown and the gap is told with an open end.
    EXPECT_EQ(coverageReport(regions, valueOf(runs.archive.coverage()), ""),
              "北京  archived 0; the list service reported no total; pages from 1 on not read (throttled)\n"
              "上海  archived 0; the list service reported no total; pages from 1 on not read (the list page names no "
              "list channel)\n");
    EXPECT_EQ(backfillExitStatus(regions), 3);
}

}  // namespace
}  // namespace csrc::backfill
