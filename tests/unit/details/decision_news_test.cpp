// SPDX-License-Identifier: MIT
// What the checks show of the decisions the archive keeps behind their new
// entries, and the watch list's hits among their parties and titles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decisions/watch_list.hpp"
#include "details/decision_news.hpp"
#include "unit/archive/archive_testing.hpp"

namespace csrc::testing {
namespace {

using archive::Archive;
using archive::WriteTransaction;

// Follows three new entries through an archive in a temporary folder: one with a saved decision,
// one whose reading failed and one not tried yet. They are stored first and then listed as the new
// entries of a region's check. The decisions are filled into the checks from the archive, and the
// watch list is matched against those checks last. A second region without new entries shows that
// nothing is added where nothing was read.
constexpr const char* noon = "2026-12-18T12:00:00+08:00";

// The entries share one date, so the title and path tell them apart.
check::ListEntry listed(const std::string& title, const std::string& path) {
    return check::ListEntry{"2026-12-18", title, "https://www.csrc.gov.cn" + path, ""};
}

TEST(DecisionNews, TheChecksShowWhatTheArchiveKeepsAndTheWatchListHitsPartiesAndTitles) {
    // Declared before the archive, so that it is destroyed after it and the folder outlives the
    // open database.
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    const check::ListEntry read = listed("行政处罚决定书〔2026〕1号", "/a.shtml");
    const check::ListEntry failed = listed("关于远山电气有限公司的决定", "/b.shtml");
    const check::ListEntry untried = listed("行政处罚决定书〔2026〕3号", "/c.shtml");
    // Entries go in first because saving details needs the id that the upsert returns. The third
    // entry gets no details at all.
    inTransaction(archive, [&](WriteTransaction& transaction) {
        std::vector<archive::EntryId> ids;
        for (const check::ListEntry& entry : {read, failed, untried}) {
            // The identity comes from the same function that the checks below use as their key.
            const archive::EntryRecord record{
                "上海", sweep::entryIdentity(entry), entry.title, entry.date, "", entry.url, std::nullopt};
            ids.push_back(valueOf(archive.upsertEntry(transaction, record, noon)).id);
        }
        archive::EntryDetails details;
        details.text = "正文";
        details.parties = {
            archive::DetailParty{"澄川智造科技股份有限公司", "company", {}, std::nullopt, std::nullopt, std::nullopt},
            archive::DetailParty{"温某菲", "person", {}, "澄川智造科技股份有限公司董事会秘书", 1986, std::nullopt}};
        details.fine = "600000";
        details.attempts = 1;
        details.lastAttempt = noon;
        done(archive.saveDetails(transaction, ids[0], details));
        // A failed reading is stored with its reason but no text or parties.
        archive::EntryDetails failure;
        failure.failure = "the detail page answered HTTP 404";
        failure.attempts = 1;
        failure.lastAttempt = noon;
        done(archive.saveDetails(transaction, ids[1], failure));
    });
    std::vector<sweep::RegionCheck> checks(2);
    checks[0].region = "上海";
    checks[0].newEntries = std::vector<check::ListEntry>{read, failed, untried};
    checks[1].region = "北京";  // not read: nothing is shown of it

    // The three entries count whether or not they have details, and the region without new entries
    // adds none.
    EXPECT_EQ(valueOf(details::newsEntries(archive, checks, {})).size(), 3U);
    done(details::showDecisions(archive, checks));
    EXPECT_TRUE(checks[0].decisionsAsked);
    EXPECT_FALSE(checks[1].decisionsAsked);
    // Stops here if the count is wrong, before the lookup by key below could throw.
    ASSERT_EQ(checks[0].decisions.size(), 1U) << "neither a failed reading nor none is shown";
    const sweep::EntryDecision& shown = checks[0].decisions.at(sweep::entryIdentity(read));
    EXPECT_EQ(shown.parties.at(1).name, "温某菲");
    EXPECT_TRUE(shown.parties.at(1).person);
    EXPECT_EQ(shown.parties.at(1).role, "澄川智造科技股份有限公司董事会秘书");
    EXPECT_EQ(shown.fine, "600000");

    const decisions::WatchListReading watch = decisions::readWatchList("温某菲\n远山电气\n无关公司\n");
    ASSERT_TRUE(watch.list) << watch.error;
    // Works on the checks without the archive, so the party names must already have been filled in
    // by showDecisions.
    details::markWatchHits(*watch.list, checks);
    EXPECT_TRUE(checks[0].watchAsked);
    // 温某菲 is hit as a party of the decision that was read. 远山电气 is hit through the title alone,
    // since the failed entry has no parties. 无关公司 hits nothing, and the untried entry has no key.
    const std::map<core::Text, std::vector<core::Text>, std::less<>> hits{{sweep::entryIdentity(read), {"温某菲"}},
                                                                          {sweep::entryIdentity(failed), {"远山电气"}}};
    EXPECT_EQ(checks[0].watchHits, hits);
}

}  // namespace
}  // namespace csrc::testing
