// SPDX-License-Identifier: MIT
// The entries of the archive: new or known, what a later read changes, and
// each region's first-run mark.
#include <gtest/gtest.h>

#include "archive_testing.hpp"

namespace csrc::testing {
namespace {

using archive::Archive;
using archive::EntryRecord;
using archive::Failure;
using archive::StoredEntry;
using archive::Upserted;
using archive::WriteTransaction;

// An entry is known by its region and identity together; title and date are contents that a later
// read may change. The last look goes through a second opening, so it sees what was stored.
TEST(ArchiveEntries, AnEntryIsNewOnceAndKnownAfterwardsKeepingItsFirstSeen) {
    const TemporaryFolder folder;
    const std::string path = folder.file("archive.sqlite3");
    // Declared outside the block because the id is compared again after the reopening.
    Upserted first{};
    {
        Archive archive = openArchive(path);
        inTransaction(archive, [&](WriteTransaction& transaction) {
            first = valueOf(archive.upsertEntry(transaction, entry("上海", "a", "旧标题", "2026-12-01"),
                                                "2026-12-18T09:30:00+08:00"));
        });
        EXPECT_TRUE(first.isNew);
        inTransaction(archive, [&](WriteTransaction& transaction) {
            // The same region and identity with another title and date update the entry in place:
            // not new, and the same id as before.
            const Upserted again = valueOf(archive.upsertEntry(transaction, entry("上海", "a", "新标题", "2026-12-02"),
                                                               "2026-12-18T15:30:00+08:00"));
            EXPECT_FALSE(again.isNew);
            EXPECT_EQ(again.id, first.id);
            // A moment earlier than the last seen does not move it back.
            EXPECT_FALSE(valueOf(archive.upsertEntry(transaction, entry("上海", "a", "新标题", "2026-12-02"),
                                                     "2026-12-18T10:00:00+08:00"))
                             .isNew);
            // The identity is the region's own: another region's is another entry.
            EXPECT_TRUE(valueOf(archive.upsertEntry(transaction, entry("北京", "a", "北京的", "2026-12-02"),
                                                    "2026-12-18T15:30:00+08:00"))
                            .isNew);
        });
    }
    Archive reopened = openArchive(path);
    const std::vector<StoredEntry> entries = valueOf(reopened.regionEntries("上海"));
    // The 北京 entry with the same identity must not appear in this list. ASSERT guards the indexing
    // below it.
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].id, first.id);
    // The title and date are those of the later read.
    EXPECT_EQ(entries[0].record, entry("上海", "a", "新标题", "2026-12-02"));
    // The reads came at 09:30, 15:30 and 10:00. First seen stays at the first of them, and last
    // seen is the latest instant, 15:30, not the one written last.
    EXPECT_EQ(entries[0].firstSeen, "2026-12-18T09:30:00+08:00");
    EXPECT_EQ(entries[0].lastSeen, "2026-12-18T15:30:00+08:00");
}

TEST(ArchiveEntries, WhatALaterReadLeavesEmptyKeepsWhatAnEarlierOneFound) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    EntryRecord full = entry("北京", "k", "标题", "2026-11-30", "京〔2026〕5号");
    full.manuscriptId = "8f2c";
    // Nothing but region and identity, which every upsert needs. The three empty strings and the
    // two absent optionals all count as not found, not as an order to clear the field.
    const EntryRecord bare{"北京", "k", "", "", "", std::nullopt, std::nullopt};
    EntryRecord laterId = bare;
    laterId.manuscriptId = "9a01";
    inTransaction(archive, [&](WriteTransaction& transaction) {
        valueOf(archive.upsertEntry(transaction, full, "2026-12-18T09:30:00+08:00"));
        valueOf(archive.upsertEntry(transaction, bare, "2026-12-18T10:30:00+08:00"));
    });
    // The bare read changed no field of the record, though it was a valid read of a known entry.
    EXPECT_EQ(valueOf(archive.regionEntries("北京")).at(0).record, full);
    inTransaction(archive, [&](WriteTransaction& transaction) {
        valueOf(archive.upsertEntry(transaction, laterId, "2026-12-18T11:30:00+08:00"));
    });
    // A value that is present does replace the earlier one, so "8f2c" gives way to "9a01" even
    // though the rest of that record was empty.
    EXPECT_EQ(valueOf(archive.regionEntries("北京")).at(0).record.manuscriptId, "9a01");
}

// Moments are ordered as points in time. The three entries share one date, so the date cannot
// decide the order either.
TEST(ArchiveEntries, ARegionsEntriesComeMostRecentlyFirstSeenFirstByInstantAcrossOffsets) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    inTransaction(archive, [&](WriteTransaction& transaction) {
        // 01:00Z, 02:30Z and 00:30Z: the texts alone would order them otherwise.
        valueOf(
            archive.upsertEntry(transaction, entry("深圳", "first", "甲", "2026-12-18"), "2026-12-18T09:00:00+08:00"));
        valueOf(archive.upsertEntry(transaction, entry("深圳", "latest", "乙", "2026-12-18"), "2026-12-18T02:30:00Z"));
        valueOf(archive.upsertEntry(transaction, entry("深圳", "earliest", "丙", "2026-12-18"),
                                    "2026-12-17T19:30:00-05:00"));
    });
    std::vector<std::string> order;
    for (const StoredEntry& stored : valueOf(archive.regionEntries("深圳"))) {
        order.push_back(stored.record.identity);
    }
    // Compared as texts, latest first, "first" with 09:00 would come before "latest" with 02:30.
    // As instants, 02:30Z is after 01:00Z, and 19:30-05:00 on the 17th is 00:30Z on the 18th,
    // which puts it last.
    EXPECT_EQ(order, (std::vector<std::string>{"latest", "first", "earliest"}));
    // A region without entries gives an empty list, not a failure.
    EXPECT_TRUE(valueOf(archive.regionEntries("广东")).empty());
}

// One bad upsert costs the good ones made before it in the same transaction. A caller therefore
// cannot skip a refused entry and commit the rest.
TEST(ArchiveEntries, ARefusedUpsertUndoesItsWholeTransaction) {
    struct Case {
        const char* name;
        EntryRecord entry;
        const char* seenAt;
    };
    // Region and identity must not be empty. A date that is given has to be a real one with
    // dashes, so month 13 fails although its shape is right. A moment needs the "T" and an offset,
    // without which it names no instant.
    const std::vector<Case> cases{
        {"no region", entry("", "x", "标题", "2026-12-01"), "2026-12-18T09:30:00+08:00"},
        {"no identity", entry("上海", "", "标题", "2026-12-01"), "2026-12-18T09:30:00+08:00"},
        {"a month 13", entry("上海", "x", "标题", "2026-13-01"), "2026-12-18T09:30:00+08:00"},
        {"a date in slashes", entry("上海", "x", "标题", "2026/12/01"), "2026-12-18T09:30:00+08:00"},
        {"a moment without offset", entry("上海", "x", "标题", "2026-12-01"), "2026-12-18T09:30:00"},
        {"a moment with a space", entry("上海", "x", "标题", "2026-12-01"), "2026-12-18 09:30:00+08:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder and database, so the count of 0 at the end speaks for that
        // case alone.
        const TemporaryFolder folder;
        Archive archive = openArchive(folder.file("archive.sqlite3"));
        WriteTransaction transaction = valueOf(archive.beginWrite());
        // This entry is valid and accepted; it is what the refusal has to take back.
        valueOf(
            archive.upsertEntry(transaction, entry("上海", "good", "好的", "2026-12-01"), "2026-12-18T09:30:00+08:00"));
        EXPECT_EQ(failureOf(archive.upsertEntry(transaction, c.entry, c.seenAt)).kind, Failure::Kind::invalid);
        EXPECT_FALSE(transaction.isOpen());
        // Committing after the refusal fails as well. A caller that missed the first failure still
        // learns that nothing was stored.
        EXPECT_EQ(failureOf(transaction.commit()).kind, Failure::Kind::invalid);
        EXPECT_EQ(valueOf(archive.count({})), 0U);
    }
}

TEST(ArchiveEntries, ATransactionThatEndsUncommittedLeavesNothing) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    {
        // The closing brace destroys the transaction while it is still open, and that rolls back
        // both the entry and the region's mark.
        WriteTransaction transaction = valueOf(archive.beginWrite());
        valueOf(
            archive.upsertEntry(transaction, entry("上海", "a", "标题", "2026-12-01"), "2026-12-18T09:30:00+08:00"));
        done(archive.markRegionFirstRun(transaction, "上海", "2026-12-18T09:30:00+08:00"));
    }
    EXPECT_EQ(valueOf(archive.count({})), 0U);
    EXPECT_EQ(valueOf(archive.regionFirstRun("上海")), std::nullopt);
    // The archive writes on afterwards.
    inTransaction(archive, [&](WriteTransaction& transaction) {
        // The same entry as before can be stored now, which shows that the abandoned transaction
        // left neither a lock nor a row behind.
        valueOf(
            archive.upsertEntry(transaction, entry("上海", "a", "标题", "2026-12-01"), "2026-12-18T09:30:00+08:00"));
    });
    EXPECT_EQ(valueOf(archive.count({})), 1U);
}

TEST(ArchiveEntries, ARegionKeepsItsFirstRunMark) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    EXPECT_EQ(valueOf(archive.regionFirstRun("上海")), std::nullopt);
    inTransaction(archive, [&](WriteTransaction& transaction) {
        done(archive.markRegionFirstRun(transaction, "上海", "2026-12-18T09:30:00+08:00"));
    });
    // The second mark, a day later, is accepted without a failure and changes nothing. Callers can
    // mark a region on each run, and the first moment stays.
    inTransaction(archive, [&](WriteTransaction& transaction) {
        done(archive.markRegionFirstRun(transaction, "上海", "2026-12-19T09:30:00+08:00"));
    });
    EXPECT_EQ(valueOf(archive.regionFirstRun("上海")), "2026-12-18T09:30:00+08:00");
    EXPECT_EQ(valueOf(archive.regionFirstRun("北京")), std::nullopt);
}

// The rules for the handle itself: a second one cannot be had while the first is open, a finished
// one cannot be used, and it works only with the archive that gave it.
TEST(ArchiveEntries, OneTransactionAtATimeAndNoneAfterItsEnd) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    WriteTransaction transaction = valueOf(archive.beginWrite());
    // This is invalid and not busy, because the open transaction is the archive's own. Busy is
    // kept for a lock held through another connection, where waiting can help.
    EXPECT_EQ(failureOf(archive.beginWrite()).kind, Failure::Kind::invalid);
    done(transaction.commit());
    // The object still exists after its commit but no longer stands for a transaction, so a write
    // through it is refused and not carried out on its own.
    EXPECT_EQ(failureOf(archive.upsertEntry(transaction, entry("上海", "a", "标题", "2026-12-01"),
                                            "2026-12-18T09:30:00+08:00"))
                  .kind,
              Failure::Kind::invalid);
    // A transaction of another archive is refused.
    Archive other = openArchive(folder.file("other.sqlite3"));
    // This transaction is open and would work with its own archive. The refusal can therefore only
    // come from its belonging to another database.
    WriteTransaction foreign = valueOf(other.beginWrite());
    EXPECT_EQ(failureOf(archive.markRegionFirstRun(foreign, "上海", "2026-12-18T09:30:00+08:00")).kind,
              Failure::Kind::invalid);
}

}  // namespace
}  // namespace csrc::testing
