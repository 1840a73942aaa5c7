// SPDX-License-Identifier: MIT
#include "sweep/seen_entries.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace csrc::sweep {
namespace {

using check::CheckResult;
using check::ListEntry;

// Feeds hand-made region checks to rememberChecks and compares both its results: the news it
// returns for each check and the record of seen entries it updates in place. Small builders make
// listed entries, remembered entries and whole checks around two fixed times, so a case states
// only the pages and dates that matter. A parameterized test runs one check of 上海 against a record
// that also holds 北京, then two plain tests cover the stored times and a run of several checks. The
// last tests pin the helpers below that: which links count as the same entry, and how calendar
// days are counted.
constexpr std::string_view site = "https://www.csrc.gov.cn/shanghai/c103813/";
// Only 15 hours before now but on the previous calendar day, so a case can tell "published today"
// (2026-12-18) from "published since the first check" (2026-12-17 or later).
constexpr std::string_view earlier = "2026-12-17T18:30:04+08:00";
constexpr std::string_view now = "2026-12-18T09:30:02+08:00";

core::Text link(std::string_view page) { return core::Text{site} + core::Text{page}; }

// The title is derived from the page just as remembered() derives it, so a listed and a remembered
// entry of one page differ only where a case changes the date.
ListEntry listed(std::string_view page, std::string_view date) {
    return ListEntry{core::Text{date}, "决定书 " + core::Text{page}, link(page), ""};
}

// First seen is fixed at earlier; only last seen can be set, because that is the time the 400-day
// cases turn on.
SeenEntry remembered(std::string_view page, std::string_view date, std::string_view lastSeen = earlier) {
    return SeenEntry{link(page), "决定书 " + core::Text{page}, core::Text{date}, core::Text{earlier},
                     core::Text{lastSeen}};
}

// The result and its date stay otherDay and 2026-12-16 whatever entries are passed. A case that
// lists an entry of 2026-12-18 and expects it reported therefore shows that news comes from the
// entries, not from the check's own verdict.
RegionCheck readCheck(std::vector<ListEntry> entries) {
    RegionCheck check{9, "上海", "https://www.csrc.gov.cn/shanghai/", {CheckResult::otherDay, "2026-12-16", "", ""}};
    check.outcome.entries = std::move(entries);
    return check;
}

// Leaves the entries empty, as a failed read does. Such a check must be told apart from a list
// whose entries have all gone, or one HTTP 404 would wipe what is remembered.
RegionCheck unreadCheck() {
    return RegionCheck{9,
                       "上海",
                       "https://www.csrc.gov.cn/shanghai/",
                       {CheckResult::unreadable, "", "网页返回 HTTP 404", "the page answered HTTP 404"}};
}

struct SeenEntriesCase {
    const char* what;
    // An empty vector is a third state, different from nothing: the region is in the record but no
    // read has succeeded yet, which is what a failed first check leaves behind.
    std::optional<std::vector<SeenEntry>> before;  // nothing: the region is not in the record
    RegionCheck check;
    // False for an unreadable page and also for a page read with no entry. The record must then
    // stay as it was, and the field after is not compared.
    bool remembered;
    // True for the first successful read, even if a failed check recorded the region before. Such
    // a run reports only entries dated on or after the day of the region's first check: with no
    // record that day is 2026-12-18, so only page 4 is news; with a record from 2026-12-17, page 3
    // of that date is news too.
    bool firstRun;
    // An entry without a link is written as its title in parentheses, here and in after.
    std::vector<core::Text> reported;  // the new entries' links, in the list's order
    std::vector<core::Text> after;     // the region's remembered links, in their order
};

// GoogleTest finds this overload by argument-dependent lookup and prints the description for a
// failing case instead of the struct's raw bytes.
void PrintTo(const SeenEntriesCase& c, std::ostream* out) { *out << c.what; }

class SeenEntriesTest : public ::testing::TestWithParam<SeenEntriesCase> {};

TEST_P(SeenEntriesTest, ReportsWhatWasNotSeenAndRemembersIt) {
    const SeenEntriesCase& c = GetParam();
    SeenEntries seen;
    // A second region is always present, so that a write to the wrong key, or a rebuild of the
    // whole record, shows up as a difference.
    seen["北京"] = SeenRegion{core::Text{earlier},
                              {SeenEntry{"https://www.csrc.gov.cn/beijing/1", "北京的决定", "2026-01-05",
                                         core::Text{earlier}, core::Text{earlier}}}};
    if (c.before) {
        seen["上海"] = SeenRegion{core::Text{earlier}, *c.before};
    }
    // Must be copied before the call, since rememberChecks changes seen itself.
    const SeenEntries untouched = seen;

    const std::vector<RegionCheck> checks{c.check};
    const std::vector<RegionNews> news = rememberChecks(seen, checks, core::Text{now});

    // Stops the test here on a wrong size, because the lines below index news[0].
    ASSERT_EQ(news.size(), 1U);
    EXPECT_EQ(news[0].remembered, c.remembered);
    EXPECT_EQ(news[0].firstRun, c.firstRun);
    std::vector<core::Text> reported;
    for (const ListEntry& entry : news[0].newEntries) {
        reported.push_back(entry.url.value_or("(" + entry.title + ")"));
    }
    EXPECT_EQ(reported, c.reported);
    // Another region's record is never touched by this region's check.
    EXPECT_EQ(seen.at("北京"), untouched.at("北京"));
    // Here the whole record is compared, times included, so even an updated last-seen time would
    // fail the case.
    if (!c.remembered) {
        SeenEntries expected = untouched;
        if (!c.before) {
            // Recorded all the same, so that its first read knows since when.
            expected["上海"] = SeenRegion{core::Text{now}, {}};
        }
        EXPECT_EQ(seen, expected);
        return;
    }
    // The order matters: new entries go in front in the list's order, and known ones keep their
    // remembered order even if the page moved them. Remembered 3, 2 and a list of 5, 4, 2, 3 give
    // 5, 4, 3, 2.
    std::vector<core::Text> after;
    for (const SeenEntry& entry : seen.at("上海").entries) {
        after.push_back(entry.url.value_or("(" + entry.title + ")"));
    }
    EXPECT_EQ(after, c.after);
    // The region's first-run time is set once. After a failed first check at earlier, the first
    // successful read at now still leaves earlier in place.
    EXPECT_EQ(seen.at("上海").firstRun, c.before ? core::Text{earlier} : core::Text{now});
}

// In the case of an entry seen before without a link, the remembered key joins title, date and the
// list's last field with \x1f. Its literal is split before 2026 because a hex escape takes in
// every hex digit that follows, so "\x1f2026" in one piece would be read as a single, much larger
// character code.
INSTANTIATE_TEST_SUITE_P(
    Runs, SeenEntriesTest,
    ::testing::Values(
        SeenEntriesCase{"first run: a baseline, nothing reported",
                        std::nullopt,
                        readCheck({listed("3", "2026-12-16"), listed("2", "2026-11-02")}),
                        true,
                        true,
                        {},
                        {link("3"), link("2")}},
        SeenEntriesCase{"first run: a baseline that still reports what was published today",
                        std::nullopt,
                        readCheck({listed("4", "2026-12-18"), listed("3", "2026-12-16"), listed("x", "")}),
                        true,
                        true,
                        {link("4")},
                        {link("4"), link("3"), link("x")}},
        SeenEntriesCase{"the same entries again: nothing",
                        std::vector{remembered("3", "2026-12-16"), remembered("2", "2026-11-02")},
                        readCheck({listed("3", "2026-12-16"), listed("2", "2026-11-02")}),
                        true,
                        false,
                        {},
                        {link("3"), link("2")}},
        SeenEntriesCase{"one entry added on top: exactly that one",
                        std::vector{remembered("3", "2026-12-16"), remembered("2", "2026-11-02")},
                        readCheck({listed("4", "2026-12-18"), listed("3", "2026-12-16"), listed("2", "2026-11-02")}),
                        true,
                        false,
                        {link("4")},
                        {link("4"), link("3"), link("2")}},
        SeenEntriesCase{"an older-dated entry that appears later is reported",
                        std::vector{remembered("3", "2026-12-16"), remembered("2", "2026-11-02")},
                        readCheck({listed("3", "2026-12-16"), listed("9", "2026-12-01"), listed("2", "2026-11-02")}),
                        true,
                        false,
                        {link("9")},
                        {link("9"), link("3"), link("2")}},
        SeenEntriesCase{"seen entries that moved down and changed their date stay seen",
                        std::vector{remembered("3", "2026-12-16"), remembered("2", "2026-11-02")},
                        readCheck({listed("5", "2026-12-18"), listed("4", "2026-12-18"), listed("2", "2026-12-17"),
                                   listed("3", "2026-12-15")}),
                        true,
                        false,
                        {link("5"), link("4")},
                        {link("5"), link("4"), link("3"), link("2")}},
        SeenEntriesCase{"a seen entry that left the list is not reported when it comes back",
                        std::vector{remembered("3", "2026-12-16"), remembered("2", "2026-11-02")},
                        readCheck({listed("2", "2026-11-02")}),
                        true,
                        false,
                        {},
                        {link("3"), link("2")}},
        SeenEntriesCase{
            "the same link by http:, with the host in capitals or a fragment, is the same entry",
            std::vector{remembered("3", "2026-12-16")},
            readCheck({ListEntry{"2026-12-16", "决定书", "http://WWW.CSRC.GOV.CN/shanghai/c103813/3#top", ""},
                       listed("3", "2026-12-16")}),
            true,
            false,
            {},
            {link("3")}},
        SeenEntriesCase{"a link twice on one page is reported once",
                        std::vector{remembered("3", "2026-12-16")},
                        readCheck({listed("4", "2026-12-18"), listed("4", "2026-12-18"), listed("3", "2026-12-16")}),
                        true,
                        false,
                        {link("4")},
                        {link("4"), link("3")}},
        SeenEntriesCase{
            "an entry without a link is reported and kept, known by what the list shows of it",
            std::vector{remembered("3", "2026-12-16")},
            readCheck({ListEntry{"2026-12-18", "无链接", std::nullopt, "沪〔2026〕9号"}, listed("3", "2026-12-16")}),
            true,
            false,
            {"(无链接)"},
            {"(无链接)", link("3")}},
        SeenEntriesCase{
            "an entry without a link seen before stays seen",
            std::vector{SeenEntry{std::nullopt, "无链接", "2026-12-18", core::Text{earlier}, core::Text{earlier},
                                  "entry:无链接\x1f"
                                  "2026-12-18\x1f沪〔2026〕9号"},
                        remembered("3", "2026-12-16")},
            readCheck({ListEntry{"2026-12-18", "无链接", std::nullopt, "沪〔2026〕9号"}, listed("3", "2026-12-16")}),
            true,
            false,
            {},
            {"(无链接)", link("3")}},
        SeenEntriesCase{"a region that cannot be read keeps its record",
                        std::vector{remembered("3", "2026-12-16")},
                        unreadCheck(),
                        false,
                        false,
                        {},
                        {}},
        SeenEntriesCase{
            "a region first met unreadable is no baseline yet", std::nullopt, unreadCheck(), false, false, {}, {}},
        SeenEntriesCase{"a page read with no entry changes nothing",
                        std::vector{remembered("3", "2026-12-16")},
                        readCheck({}),
                        false,
                        false,
                        {},
                        {}},
        SeenEntriesCase{"first read after a first check that failed: everything since that check is new",
                        std::vector<SeenEntry>{},
                        readCheck({listed("4", "2026-12-18"), listed("3", "2026-12-17"), listed("2", "2026-12-16")}),
                        true,
                        true,
                        {link("4"), link("3")},
                        {link("4"), link("3"), link("2")}},
        SeenEntriesCase{
            "off the list for more than 400 days: forgotten; for 400 days: kept",
            std::vector{remembered("3", "2026-12-16"), remembered("2", "2025-11-13", "2025-11-13T09:30:00+08:00"),
                        remembered("1", "2025-11-12", "2025-11-12T23:59:00+08:00")},
            readCheck({listed("3", "2026-12-16")}),
            true,
            false,
            {},
            {link("3"), link("2")}},
        SeenEntriesCase{"on the list, an entry first seen long ago is kept",
                        std::vector{remembered("1", "2024-01-02", "2024-01-02T09:30:00+08:00")},
                        readCheck({listed("1", "2024-01-02")}),
                        true,
                        false,
                        {},
                        {link("1")}}));

// Page 3 comes back with another title and an earlier date. It is still matched by its link, so it
// keeps its first-seen time, takes the new title and date, and has its last-seen time moved to
// now. Page 4 is new, so both its times are now.
TEST(Memory, KeepsWhenEachEntryWasFirstAndLastSeenAndItsLatestTitleAndDate) {
    SeenEntries seen;
    seen["上海"] = SeenRegion{core::Text{earlier}, {remembered("3", "2026-12-16")}};
    const std::vector<RegionCheck> checks{
        readCheck({listed("4", "2026-12-18"), ListEntry{"2026-12-15", "更正后的标题", link("3"), "沪〔2026〕3号"}})};
    rememberChecks(seen, checks, core::Text{now});
    EXPECT_EQ(seen.at("上海").entries,
              (std::vector<SeenEntry>{
                  SeenEntry{link("4"), "决定书 4", "2026-12-18", core::Text{now}, core::Text{now}},
                  SeenEntry{link("3"), "更正后的标题", "2026-12-15", core::Text{earlier}, core::Text{now}}}));
}

// Runs three checks in one call, two of them for 上海. The unreadable one in the middle must leave
// the remembered page 3 alone, so that the last check still finds only page 4 new.
TEST(Memory, TellsEachCheckOfARunOnItsOwn) {
    SeenEntries seen;
    seen["上海"] = SeenRegion{core::Text{earlier}, {remembered("3", "2026-12-16")}};
    RegionCheck beijing = readCheck({ListEntry{"2026-12-18", "北京的决定", "https://www.csrc.gov.cn/beijing/7", ""}});
    // readCheck builds a check of 上海; the index and the name are replaced so that this one is
    // recorded under 北京.
    beijing.index = 1;
    beijing.region = "北京";
    const std::vector<RegionCheck> checks{beijing, unreadCheck(),
                                          readCheck({listed("4", "2026-12-18"), listed("3", "2026-12-16")})};
    const std::vector<RegionNews> news = rememberChecks(seen, checks, core::Text{now});
    ASSERT_EQ(news.size(), 3U);
    EXPECT_TRUE(news[0].firstRun);
    EXPECT_FALSE(news[1].remembered);
    ASSERT_EQ(news[2].newEntries.size(), 1U);
    EXPECT_EQ(news[2].newEntries[0].url, link("4"));
    // One record for each region name: 北京 was added, and both checks of 上海 share the one that was
    // there.
    EXPECT_EQ(seen.size(), 2U);
}

// The scheme is ignored only between http and https: the ftp link counts as another entry. The
// path keeps its case and the query is kept whole, since either can lead to a different page.
TEST(EntryIdentity, IgnoresOnlyTheSchemeTheHostsCaseAndTheFragment) {
    EXPECT_EQ(entryIdentity("https://www.csrc.gov.cn/a/B.shtml"), entryIdentity("HTTP://WWW.csrc.gov.cn/a/B.shtml#x"));
    EXPECT_NE(entryIdentity("https://www.csrc.gov.cn/a/B.shtml"), entryIdentity("https://www.csrc.gov.cn/a/b.shtml"));
    EXPECT_NE(entryIdentity("https://www.csrc.gov.cn/a?id=1"), entryIdentity("https://www.csrc.gov.cn/a?id=2"));
    EXPECT_NE(entryIdentity("https://www.csrc.gov.cn/a"), entryIdentity("ftp://www.csrc.gov.cn/a"));
}

TEST(DaysBetween, CountsCalendarDaysAcrossMonthsYearsAndLeapDays) {
    // Dates are counted, not hours: 28 February to 29 February to 1 March is 2 days, although only
    // 26 hours lie between the two times.
    EXPECT_EQ(daysBetween("2024-02-28T23:00:00+08:00", "2024-03-01T01:00:00+08:00"), 2);
    // The boundary used by the forgetting case above: last seen on 2025-11-13 is exactly 400 days
    // ago and kept, while 2025-11-12 is 401 and dropped. A bare date and a full time can be mixed.
    EXPECT_EQ(daysBetween("2025-11-13", "2026-12-18T09:30:02+08:00"), 400);
    EXPECT_EQ(daysBetween("2026-12-18", "2026-12-17"), -1);
    // A date that is not in the calendar gives no value rather than rolling over into March, so a
    // caller has to handle the empty result.
    EXPECT_EQ(daysBetween("2026-02-30", "2026-12-18"), std::nullopt);
    EXPECT_EQ(daysBetween("yesterday", "2026-12-18"), std::nullopt);
}

}  // namespace
}  // namespace csrc::sweep
