// SPDX-License-Identifier: MIT
// Each region's backfill progress, and the coverage it gives against the
// list service's totals.
#include <gtest/gtest.h>

#include "archive_testing.hpp"

namespace csrc::testing {
namespace {

using archive::Archive;
using archive::BackfillProgress;
using archive::Failure;
using archive::RegionCoverage;
using archive::WriteTransaction;

// The inner block ends the first archive before the second one opens the same path, so what the
// second reads has to come from the file and not from memory.
TEST(ArchiveBackfill, ProgressIsSavedAndReadBackAcrossOpenings) {
    const TemporaryFolder folder;
    const std::string path = folder.file("archive.sqlite3");
    const BackfillProgress afterFirstPage{2, 45, 1, false, "2026-12-18T09:30:00+08:00"};
    const BackfillProgress finished{4, 45, 3, true, "2026-12-18T09:31:10+08:00"};
    {
        Archive archive = openArchive(path);
        // A region with nothing saved is a success that holds no progress, not a failure.
        EXPECT_EQ(valueOf(archive.backfillProgress("上海")), std::nullopt);
        inTransaction(archive, [&](WriteTransaction& transaction) {
            done(archive.saveBackfillProgress(transaction, "上海", afterFirstPage));
        });
        EXPECT_EQ(valueOf(archive.backfillProgress("上海")), afterFirstPage);
    }
    Archive archive = openArchive(path);
    EXPECT_EQ(valueOf(archive.backfillProgress("上海")), afterFirstPage);
    // A second save for the same region replaces the first as a whole: page 2 becomes 4, pages
    // read go from 1 to 3, and the flag turns true.
    inTransaction(archive, [&](WriteTransaction& transaction) {
        done(archive.saveBackfillProgress(transaction, "上海", finished));
    });
    EXPECT_EQ(valueOf(archive.backfillProgress("上海")), finished);
    EXPECT_EQ(valueOf(archive.backfillProgress("北京")), std::nullopt);
}

TEST(ArchiveBackfill, CoverageSetsEachRegionsEntriesAgainstItsReportedTotal) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    const BackfillProgress progress{3, 45, 2, false, "2026-12-18T09:30:00+08:00"};
    // An absent total is accepted, while a total of -1 is among the values refused further down.
    const BackfillProgress noTotal{2, std::nullopt, 1, false, "2026-12-18T09:30:00+08:00"};
    inTransaction(archive, [&](WriteTransaction& transaction) {
        // Three identities make three entries for 上海. The identity "a" is used again for 北京 and
        // counts there on its own.
        for (const char* identity : {"a", "b", "c"}) {
            valueOf(archive.upsertEntry(transaction, entry("上海", identity, "标题", "2026-12-01"),
                                        "2026-12-18T09:30:00+08:00"));
        }
        valueOf(
            archive.upsertEntry(transaction, entry("北京", "a", "标题", "2026-12-01"), "2026-12-18T09:30:00+08:00"));
        done(archive.saveBackfillProgress(transaction, "上海", progress));
        done(archive.saveBackfillProgress(transaction, "广东", noTotal));
    });
    // Coverage joins the regions that have entries with those that have progress: 上海 has both, 北京
    // has one entry and no progress, 广东 has progress and 0 entries. Comparing vectors also fixes
    // the order of the regions.
    EXPECT_EQ(valueOf(archive.coverage()),
              (std::vector<RegionCoverage>{{"上海", 3, progress}, {"北京", 1, std::nullopt}, {"广东", 0, noTotal}}));
}

TEST(ArchiveBackfill, ImpossibleProgressIsRefused) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    // Each case spoils one field, so a refusal points at that field. Pages count from 1, which
    // makes page 0 impossible.
    const std::vector<std::pair<const char*, BackfillProgress>> cases{
        {"page 0", {0, 45, 0, false, "2026-12-18T09:30:00+08:00"}},
        {"pages read below 0", {1, 45, -1, false, "2026-12-18T09:30:00+08:00"}},
        {"a total below 0", {1, -1, 0, false, "2026-12-18T09:30:00+08:00"}},
        {"no moment", {1, 45, 0, false, ""}},
    };
    for (const auto& [name, progress] : cases) {
        SCOPED_TRACE(name);
        // An archive has one write transaction at a time. This one ends with its round of the
        // loop, which lets the next round begin another.
        WriteTransaction transaction = valueOf(archive.beginWrite());
        EXPECT_EQ(failureOf(archive.saveBackfillProgress(transaction, "上海", progress)).kind, Failure::Kind::invalid);
    }
    // No case commits, so the region has to be without progress at the end.
    EXPECT_EQ(valueOf(archive.backfillProgress("上海")), std::nullopt);
}

}  // namespace
}  // namespace csrc::testing
