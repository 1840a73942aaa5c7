// SPDX-License-Identifier: MIT
// The run that reads new entries' detail pages: one page at a time and
// spaced out, each kept in the archive as it is read, a failed one kept with
// its reason and given again to later runs until its attempts run out; a
// decision only in a PDF attachment read from the PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "check/region_directory.hpp"
#include "details/decision_record.hpp"
#include "details/detail_page.hpp"
#include "details/detail_reading.hpp"
#include "doubles/fake_sweep_clock.hpp"
#include "unit/archive/archive_testing.hpp"
#include "unit/details/invented_decision.hpp"

namespace csrc::testing {
namespace {

using archive::Archive;
using archive::EntryId;
using archive::StoredEntry;
using archive::WriteTransaction;
using details::DetailPace;
using details::DetailReading;
using details::DetailTask;

// Ends without a slash, so the paths joined to it begin with one. readingsToMake is given the same
// value and leaves out entries whose address lies elsewhere.
constexpr const char* site = "https://www.csrc.gov.cn";
// One instant for each upsert and hand-made record here, so entries can't be put in order by when
// they were seen, only by their dates or the order they were added in.
constexpr const char* noon = "2026-12-18T12:00:00+08:00";

// Filled by position in the tests, so the order of the fields matters: {404, std::nullopt} loads
// with an error status, {200, std::nullopt} loads but its script runs into its limit, and {200,
// std::nullopt, false} never finishes loading.
struct DetailAnswer {
    int status = 200;
    std::optional<std::string> answer;  // nothing: the script is never answered
    bool loads = true;                  // false: the load never ends
};

// A page that answers each address as it is told, 200 ms after its load
// starts, and each fetch of an attachment's address from it as it is told
// (nothing: never).
class DetailSitePage final : public sweep::SweepPage {
public:
    // The clock is kept by reference and the callbacks given to it capture this page, so both must
    // live until the clock has run. Without fetches, a fetch script of any address fails the test.
    DetailSitePage(FakeSweepClock& clock, std::map<std::string, DetailAnswer> answers,
                   std::map<std::string, std::optional<std::string>> fetches = {})
        : clock_{clock}, answers_{std::move(answers)}, fetches_{std::move(fetches)} {}

    // The start is noted and the address replaced at once, before the load ends. An address the
    // test gave no answer for throws from at(), so an entry that should not be read cannot be
    // loaded unnoticed.
    void load(const core::Text& address, std::function<void()> finished) override {
        loads.emplace_back(clock_.now(), address);
        address_ = address;
        // The callback carries this load's number. If another load begins within the 200 ms, the
        // numbers differ and the older load's finished is not called.
        const std::uint64_t load = ++loads_;
        if (answers_.at(address).loads) {
            // A load begun at 1000 ms ends at 1200 ms. One told not to load schedules nothing, so
            // the reading has to give up on it by itself.
            clock_.after(200, [this, load, finished = std::move(finished)] {
                if (load == loads_) {
                    finished();
                }
            });
        }
    }
    void prepareNextLoad() override {}
    // Gives the status of the address loaded last, so it needs a load before it: at() throws on
    // the empty address. The report's other fields keep their defaults.
    core::PageLoadReport loadReport() const override {
        core::PageLoadReport report;
        report.httpStatus = answers_.at(address_).status;
        return report;
    }
    // Changes as soon as a load starts. A fetch leaves it alone, since the page stays where it is
    // while its attachment is fetched.
    core::Text shownAddress() const override { return address_; }
    // Tells two kinds of script apart by their text: the page's own, answered by the address
    // loaded last, and a fetch, answered by the attachment address written in it.
    void runScript(const core::Text& code, std::chrono::milliseconds limit,
                   std::function<void(core::ScriptResult)> answered) override {
        std::optional<std::string> answer;
        if (code == details::detailPageScript) {
            answer = answers_.at(address_).answer;
        } else {
            // The search takes in both quotes around the address, so an address that is the
            // beginning of another does not match it. The address must stand in the script
            // unescaped, which holds for the plain ASCII ones used here.
            const auto fetch = std::ranges::find_if(fetches_, [&](const auto& each) {
                return code.find("fetch(\"" + each.first + "\"") != std::string::npos;
            });
            // The callback is dropped after the failure is recorded, as there is no answer to
            // give.
            if (fetch == fetches_.end()) {
                ADD_FAILURE() << "a script neither the page's nor a fetch of an attachment: " << code;
                return;
            }
            // Noted in the same list as the page loads, so the tests can check the spacing between
            // a page and its attachment too.
            loads.emplace_back(clock_.now(), fetch->first);
            answer = fetch->second;
        }
        // An answer comes after 5 ms. Without one, the callback comes when the caller's limit has
        // passed, with an empty text marked as not answered.
        clock_.after(answer ? 5 : static_cast<std::int32_t>(limit.count()), [answer, answered = std::move(answered)] {
            answered(answer ? core::ScriptResult{*answer, true} : core::ScriptResult{"", false});
        });
    }

    // The loads and the fetches, with when each started.
    std::vector<std::pair<std::int64_t, std::string>> loads;

private:
    FakeSweepClock& clock_;
    std::map<std::string, DetailAnswer> answers_;
    std::map<std::string, std::optional<std::string>> fetches_;
    std::string address_;
    std::uint64_t loads_ = 0;
};

// The text goes into the JSON as it is, so it must hold no quote, backslash or line break. Texts
// with line breaks are built with nlohmann::json instead.
std::string answerWith(const std::string& text) {
    return R"({"found": true, "text": ")" + text + R"(", "number": "", "attachments": []})";
}

// The result keeps the order of the paths, so news[i] belongs to paths[i]; the tests match
// outcomes to entries by that index.
std::vector<StoredEntry> addEntries(Archive& archive, const std::vector<std::string>& paths) {
    std::vector<StoredEntry> stored;
    inTransaction(archive, [&](WriteTransaction& transaction) {
        for (const std::string& path : paths) {
            archive::EntryRecord record = entry("上海", path, "决定书" + path, "2026-12-18");
            // A path that is already a full address is kept, which is how a test adds an entry
            // linked off the site.
            record.url = path.starts_with("http") ? path : site + path;
            const EntryId id = valueOf(archive.upsertEntry(transaction, record, noon)).id;
            stored.push_back(StoredEntry{id, record, noon, noon});
        }
    });
    return stored;
}

// Runs the reading of what readingsToMake gives to its end.
std::vector<details::DetailOutcome> runReading(Archive& archive, DetailSitePage& page, FakeSweepClock& clock,
                                               const std::vector<StoredEntry>& news, const DetailPace& pace,
                                               details::AttachmentReading attachments = {}) {
    // The tasks are chosen from the archive as it stands now, so records kept by earlier runs
    // decide what is read again.
    std::vector<DetailTask> tasks = valueOf(details::readingsToMake(archive, news, site, pace));
    bool ended = false;
    // The reading works on the caller's page, clock and archive, and its end callback writes to a
    // local, so the clock is run to its end before this function returns.
    DetailReading reading{std::move(tasks), pace, page, clock, archive, [&] { ended = true; }, std::move(attachments)};
    reading.start();
    EXPECT_FALSE(ended);  // never inside start()
    clock.run();
    EXPECT_TRUE(ended);
    return reading.outcomes();
}

// One page for each way a reading can go: read, an error status, no body found, a script that is
// not answered and a load that does not end. The last two show that the run goes on and ends
// although the page stays silent.
TEST(DetailReading, ReadsOnePageAtATimeSpacedOutAndKeepsEachWithItsReasonWhenItFails) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    const std::map<std::string, DetailAnswer> answers{
        {std::string{site} + "/a.shtml", {200, answerWith("当事人：甲乙科技股份有限公司。")}},
        {std::string{site} + "/missing.shtml", {404, std::nullopt}},
        {std::string{site} + "/empty.shtml", {200, R"({"found": false, "text": "", "attachments": []})"}},
        {std::string{site} + "/stuck.shtml", {200, std::nullopt}},
        {std::string{site} + "/hangs.shtml", {200, std::nullopt, false}},
    };
    FakeSweepClock clock;
    DetailSitePage page{clock, answers};
    // The sixth address is off the site and has no answer above, so a load of it would throw.
    const std::vector<StoredEntry> news = addEntries(
        archive, {"/a.shtml", "/missing.shtml", "/empty.shtml", "/stuck.shtml", "/hangs.shtml", "https://other/x"});
    const DetailPace pace{};
    const auto outcomes = runReading(archive, page, clock, news, pace);

    // The entry linked off the site is not read.
    ASSERT_EQ(outcomes.size(), 5U);
    ASSERT_EQ(page.loads.size(), 5U);
    for (std::size_t i = 1; i < page.loads.size(); ++i) {
        // Measured from start to start, so a slow page's own time counts towards the spacing.
        EXPECT_GE(page.loads[i].first - page.loads[i - 1].first, pace.spacingMilliseconds);
    }
    // In the order of the news. The empty text is found in any reason, so the first row asks
    // nothing of why; the others name a part of the reason that must be there.
    const std::vector<std::pair<bool, std::string>> expected{
        {true, ""}, {false, "HTTP 404"}, {false, "no body"}, {false, "did not answer"}, {false, "did not load"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(outcomes[i].read, expected[i].first) << outcomes[i].address;
        EXPECT_NE(outcomes[i].why.find(expected[i].second), std::string::npos) << outcomes[i].why;
        const auto kept = valueOf(archive.detailsOf(news[i].id));
        ASSERT_TRUE(kept.has_value());
        // A page that was read counts as an attempt just as a failed one does.
        EXPECT_EQ(kept->attempts, 1);
        EXPECT_EQ(kept->failure.has_value(), !expected[i].first);
    }
    // The name is taken from between the label and the full stop of the page's text.
    EXPECT_EQ(valueOf(archive.detailsOf(news[0].id))->parties.at(0).name, "甲乙科技股份有限公司");
    // No record at all, not a failed one: the off-site entry was never a task.
    EXPECT_EQ(valueOf(archive.detailsOf(news[5].id)), std::nullopt);
}

// Four states an entry can be in: no record, the text from its list row, a failed reading, and a
// failed reading followed by the text from a row. The first and third are to be given.
TEST(DetailReading, AnEntryWhoseDecisionCameWithItsListRowIsNeverGivenToBeRead) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    const std::vector<StoredEntry> entries =
        addEntries(archive, {"/new.shtml", "/new-with-text.shtml", "/failed.shtml", "/failed-then-text.shtml"});
    const archive::EntryDetails fromRow =
        details::decisionRecord(archive::DetailSource::listContent, "当事人：甲乙科技股份有限公司。", 1, noon);
    const archive::EntryDetails failed =
        details::failedReading(std::nullopt, "the detail page answered HTTP 404", noon);
    inTransaction(archive, [&](WriteTransaction& transaction) {
        done(archive.saveDetails(transaction, entries[1].id, fromRow));
        done(archive.saveDetails(transaction, entries[2].id, failed));
        // A failed reading, then the backfill's row that carried the text.
        done(archive.saveDetails(transaction, entries[3].id, failed));
        // The later record takes the place of the failed one, so the entry is no longer due for
        // another reading.
        done(archive.saveDetails(transaction, entries[3].id, fromRow));
    });
    // Just the first two are passed as news. If one of the others is given, it was found in the
    // archive by its record.
    const std::vector<DetailTask> tasks =
        valueOf(details::readingsToMake(archive, {entries[0], entries[1]}, site, DetailPace{}));
    std::vector<EntryId> given;
    for (const DetailTask& task : tasks) {
        given.push_back(task.entry);
    }
    // The new entry comes first, then the retry.
    EXPECT_EQ(given, (std::vector<EntryId>{entries[0].id, entries[2].id}));
}

// With three attempts allowed, the first run and the loop's run 0 fail on both pages. In run 1 the
// third attempt reads one page and fails on the other; runs 2 and 3 then have nothing to read.
TEST(DetailReading, AFailedPageIsReadByLaterRunsUntilItIsReadOrItsAttemptsRunOut) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    const std::string missing = std::string{site} + "/missing.shtml";
    const std::string later = std::string{site} + "/later.shtml";
    FakeSweepClock clock;
    const std::vector<StoredEntry> news = addEntries(archive, {"/missing.shtml", "/later.shtml"});
    DetailPace pace;
    pace.attempts = 3;
    {
        // Each run gets a fresh page, so its loads are counted from nothing, while the clock and
        // the archive carry on from run to run.
        DetailSitePage page{clock, {{missing, {404, std::nullopt}}, {later, {404, std::nullopt}}}};
        runReading(archive, page, clock, news, pace);
    }
    // Later runs have no news; the one page comes to be read, the other never is.
    std::vector<std::size_t> loadsOfMissing;
    for (int run = 0; run < 4; ++run) {
        DetailSitePage page{
            clock,
            {{missing, {404, std::nullopt}},
             {later, run == 0 ? DetailAnswer{404, std::nullopt} : DetailAnswer{200, answerWith("正文")}}}};
        // With no news, the tasks can come only from the failed records in the archive.
        runReading(archive, page, clock, {}, pace);
        loadsOfMissing.push_back(static_cast<std::size_t>(
            std::ranges::count_if(page.loads, [&](const auto& load) { return load.second == missing; })));
    }
    // The run before the loop made the first attempt, so two were left: they are spent in runs 0
    // and 1.
    EXPECT_EQ(loadsOfMissing, (std::vector<std::size_t>{1, 1, 0, 0}));
    const auto kept = valueOf(archive.detailsOf(news[1].id));
    // Two failures and the reading that succeeded. The success clears the failure and keeps the
    // text.
    EXPECT_EQ(kept->attempts, 3);
    EXPECT_EQ(kept->failure, std::nullopt);
    EXPECT_EQ(kept->text, "正文");
    // The count stops at the bound, as the last two runs did not load the page.
    EXPECT_EQ(valueOf(archive.detailsOf(news[0].id))->attempts, 3);
}

// Five entries with two readings a run take three runs: 2, 2 and 1. Those not reached must be kept
// where a later run finds them, yet with all their attempts unspent.
TEST(DetailReading, ARunReadsAtMostItsBoundAndLeavesTheRestToLaterRunsWithoutSpendingAnAttempt) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    const std::vector<std::string> paths{"/a.shtml", "/b.shtml", "/c.shtml", "/d.shtml", "/e.shtml"};
    std::map<std::string, DetailAnswer> answers;
    for (const std::string& path : paths) {
        answers[site + path] = {200, answerWith("正文" + path)};
    }
    FakeSweepClock clock;
    const std::vector<StoredEntry> news = addEntries(archive, paths);
    DetailPace pace;
    pace.readingsPerRun = 2;

    std::vector<std::vector<std::string>> loadedByRun;
    for (int run = 0; run < 3; ++run) {
        DetailSitePage page{clock, answers};
        bool ended = false;
        // Built here rather than through runReading because leftForLater is asked of the reading
        // itself.
        DetailReading reading{
            valueOf(details::readingsToMake(archive, run == 0 ? news : std::vector<StoredEntry>{}, site, pace)),
            pace,
            page,
            clock,
            archive,
            [&] { ended = true; }};
        reading.start();
        clock.run();
        ASSERT_TRUE(ended);
        // 5 - 2 leaves 3, 3 - 2 leaves 1, and the last run leaves none.
        EXPECT_EQ(reading.leftForLater(), run == 0 ? 3U : run == 1 ? 1U : 0U);
        loadedByRun.emplace_back();
        for (const auto& load : page.loads) {
            loadedByRun.back().push_back(load.second.substr(std::string{site}.size()));
        }
        // An entry not reached still gets a record, with a reason but no attempt. That record is
        // what brings it back in runs 1 and 2, which are given no news.
        if (run == 0) {
            const auto left = valueOf(archive.detailsOf(news[4].id));
            ASSERT_TRUE(left.has_value());
            EXPECT_EQ(left->attempts, 0);
            EXPECT_NE(left->failure.value_or("").find("left for a later run"), std::string::npos);
        }
    }
    // The news first; later runs take what was left, the newest first (all
    // here are of one day, so the last seen first).
    ASSERT_EQ(loadedByRun.size(), 3U);
    EXPECT_EQ(loadedByRun[0], (std::vector<std::string>{"/a.shtml", "/b.shtml"}));
    // Only the number is checked for the later runs. That they took the entries left over, each
    // once, follows from the single attempt found on each entry below.
    EXPECT_EQ(loadedByRun[1].size(), 2U);
    EXPECT_EQ(loadedByRun[2].size(), 1U);
    for (const StoredEntry& entry : news) {
        const auto kept = valueOf(archive.detailsOf(entry.id));
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->attempts, 1) << entry.record.identity;
        EXPECT_EQ(kept->failure, std::nullopt) << entry.record.identity;
    }
}

// The six archived rows differ in what decides their place: date, an earlier record, host, region
// and a missing date. The news entry is added apart from them and is the only one passed as news.
TEST(DetailReading, AskedForTheArchivedEntriesNeverReadTheNamedRegionsOnSiteOnesComeAfterTheNewsNewestFirst) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    // Gives the region's position in the directory, which is how the asked regions are named. The
    // name must be in the directory; otherwise the result is one past the last position.
    const auto indexOf = [](std::string_view name) {
        const auto found = std::ranges::find_if(
            check::regionDirectory, [&](const check::RegionEntry& region) { return region.displayName == name; });
        return static_cast<std::size_t>(found - check::regionDirectory.begin());
    };
    std::vector<EntryId> ids;
    inTransaction(archive, [&](WriteTransaction& transaction) {
        const std::vector<std::tuple<std::string, std::string, std::string>> rows{
            {"上海", "/old.shtml", "2025-01-02"},     {"上海", "/new.shtml", "2026-12-01"},
            {"上海", "/read.shtml", "2026-12-02"},    {"上海", "https://other/x", "2026-12-03"},
            {"北京", "/beijing.shtml", "2026-12-04"}, {"上海", "/undated.shtml", ""},
        };
        for (const auto& [region, path, date] : rows) {
            archive::EntryRecord record = entry(region, path, "决定书", date);
            record.url = path.starts_with("http") ? path : site + path;
            ids.push_back(valueOf(archive.upsertEntry(transaction, record, noon)).id);
        }
        // Gives /read.shtml a record, so it counts as a retry instead of as never read. No value
        // back from saveDetails means it was saved.
        EXPECT_FALSE(archive.saveDetails(transaction, ids[2], details::leftForLater("tried", noon)).has_value());
    });
    const std::vector<StoredEntry> news = addEntries(archive, {"/today.shtml"});
    DetailPace pace;
    const details::NeverReadAsked shanghai{{indexOf("上海")}};

    // Cuts the site off each address, which relies on the tasks all being on the site.
    const auto addresses = [&](const std::vector<DetailTask>& tasks) {
        std::vector<std::string> shown;
        for (const DetailTask& task : tasks) {
            shown.push_back(task.address.substr(std::string{site}.size()));
        }
        return shown;
    };
    // The entry tried before comes as a retry, after the news and before
    // those never read; off-site and other regions' entries never come.
    EXPECT_EQ(addresses(valueOf(details::readingsToMake(archive, news, site, pace, shanghai))),
              (std::vector<std::string>{"/today.shtml", "/read.shtml", "/new.shtml", "/old.shtml", "/undated.shtml"}));
    // The news and the retry use two of the three readings, so one is left for the never read, and
    // the newest gets it.
    pace.readingsPerRun = 3;
    EXPECT_EQ(addresses(valueOf(details::readingsToMake(archive, news, site, pace, shanghai))),
              (std::vector<std::string>{"/today.shtml", "/read.shtml", "/new.shtml"}));
    // The bound still has room for one more, but entries never read are given only when asked for.
    EXPECT_EQ(addresses(valueOf(details::readingsToMake(archive, news, site, pace))),
              (std::vector<std::string>{"/today.shtml", "/read.shtml"}));
}

// Five pages with a PDF each: read from the PDF, PDF missing, PDF damaged, PDF that does not come,
// and a decision already in the body. A PDF that fails must not turn its page into a failed one.
TEST(DetailReading, ADecisionOnlyInAPdfIsReadFromItAndAPdfThatCannotBeReadLeavesThePageAsItIs) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    const auto file = [](const std::string& name) { return std::string{site} + "/files/" + name; };
    // Built as JSON values because the invented decision has line breaks, which dump escapes. The
    // extra braces around the attachment make an array of one object.
    const auto linking = [&](const std::string& text, const std::string& name) {
        return nlohmann::json{{"found", true},
                              {"text", text},
                              {"number", ""},
                              {"attachments", {{{"name", "决定书.pdf"}, {"url", file(name)}}}}}
            .dump();
    };
    const std::vector<std::string> paths{"/read.shtml", "/missing.shtml", "/damaged.shtml", "/stuck.shtml",
                                         "/in-body.shtml"};
    const std::map<std::string, DetailAnswer> answers{
        {site + paths[0], {200, linking("", "a.pdf")}},
        {site + paths[1], {200, linking("见附件", "b.pdf")}},
        {site + paths[2], {200, linking("见附件", "c.pdf")}},
        {site + paths[3], {200, linking("", "d.pdf")}},
        {site + paths[4], {200, linking(inventedDecision, "e.pdf")}},
    };
    // The size is the number of bytes in the PDF, 17 for "%PDF-1.4 decision". There is no e.pdf,
    // so a fetch of it would fail the test.
    const std::map<std::string, std::optional<std::string>> fetches{
        {file("a.pdf"), R"({"status": 200, "size": 17, "data": "JVBERi0xLjQgZGVjaXNpb24="})"},
        {file("b.pdf"), R"({"status": 404, "size": 0})"},
        {file("c.pdf"), R"({"status": 200, "size": 16, "data": "JVBERi0xLjQgZGFtYWdlZA=="})"},
        {file("d.pdf"), std::nullopt},
    };
    std::vector<std::string> read;
    // Holds the site, the function that turns a PDF's bytes into text or a reason, and the largest
    // size taken, here 1 MiB. The function writes to read above, which still works after the
    // reading is moved into runReading.
    details::AttachmentReading reading{site,
                                       [&](std::string_view pdf) -> details::AttachmentText {
                                           read.emplace_back(pdf);
                                           if (pdf == "%PDF-1.4 decision") {
                                               return std::string{inventedDecision};
                                           }
                                           return details::AttachmentUnread{"pdftotext could not read the PDF"};
                                       },
                                       1024 * 1024};
    FakeSweepClock clock;
    DetailSitePage page{clock, answers, fetches};
    const std::vector<StoredEntry> news = addEntries(archive, paths);
    const DetailPace pace{};
    const auto outcomes = runReading(archive, page, clock, news, pace, std::move(reading));

    // Each fetch is a load of its own for the pace, from the page it belongs to.
    std::vector<std::string> loaded;
    for (std::size_t i = 0; i < page.loads.size(); ++i) {
        loaded.push_back(page.loads[i].second.substr(std::string{site}.size()));
        if (i > 0) {
            EXPECT_GE(page.loads[i].first - page.loads[i - 1].first, pace.spacingMilliseconds) << loaded.back();
        }
    }
    // A page's PDF is fetched before the next page is loaded. The last page has its decision in
    // the body, so nothing is fetched for it.
    EXPECT_EQ(loaded, (std::vector<std::string>{"/read.shtml", "/files/a.pdf", "/missing.shtml", "/files/b.pdf",
                                                "/damaged.shtml", "/files/c.pdf", "/stuck.shtml", "/files/d.pdf",
                                                "/in-body.shtml"}));
    // The reader sees just the two PDFs whose bytes came; a 404 and a fetch without an answer stop
    // before it.
    EXPECT_EQ(read, (std::vector<std::string>{"%PDF-1.4 decision", "%PDF-1.4 damaged"}));

    // One note for each page, in order. It is empty where the PDF was read and where none was
    // needed.
    const std::vector<const char*> notes{"", "HTTP 404", "could not read the PDF", "did not come within 30 s", ""};
    ASSERT_EQ(outcomes.size(), notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // All five count as read: trouble with a PDF goes into the note, with no failure kept.
        EXPECT_TRUE(outcomes[i].read) << outcomes[i].address << ": " << outcomes[i].why;
        EXPECT_EQ(outcomes[i].note.empty(), std::string_view{notes[i]}.empty()) << outcomes[i].note;
        EXPECT_NE(outcomes[i].note.find(notes[i]), std::string::npos) << outcomes[i].note;
        const auto kept = valueOf(archive.detailsOf(news[i].id));
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->failure, std::nullopt);
        // The source stays the detail page even where the text came from its PDF.
        EXPECT_EQ(kept->source, archive::DetailSource::detailPage);
        ASSERT_EQ(kept->attachments.size(), 1U);
        // Parties are found only where a decision was at hand: the first page through its PDF and
        // the last in its body.
        EXPECT_EQ(kept->parties.empty(), i == 1 || i == 2 || i == 3) << outcomes[i].address;
    }
    const auto fromPdf = valueOf(archive.detailsOf(news[0].id));
    EXPECT_EQ(fromPdf->text, inventedDecision);
    // The fines of both parties added up: 20万元 and 10万元 make 300000.
    EXPECT_EQ(fromPdf->fine, "300000");
    EXPECT_EQ(fromPdf->attachments.at(0).url, file("a.pdf"));
    ASSERT_EQ(fromPdf->parties.size(), 2U);
    EXPECT_EQ(fromPdf->parties[1].name, "丙某丁");
    // The page's own short text is kept when its PDF could not be had.
    EXPECT_EQ(valueOf(archive.detailsOf(news[1].id))->text, "见附件");
}

}  // namespace
}  // namespace csrc::testing
