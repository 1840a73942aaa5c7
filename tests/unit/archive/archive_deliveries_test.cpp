// SPDX-License-Identifier: MIT
// Each channel's pending entries: given again until that channel took them,
// and never again once it did, whatever the other channels did.
#include <gtest/gtest.h>

#include "archive_testing.hpp"

namespace csrc::testing {
namespace {

using archive::Archive;
using archive::EntryId;
using archive::Failure;
using archive::StoredEntry;
using archive::WriteTransaction;

// Both entries are first seen at this one moment, so first-seen times cannot decide the order in
// which they come back.
constexpr const char* noon = "2026-12-18T12:00:00+08:00";

// Keeps the order of the entries, because the expectations compare whole vectors and so check the
// order as well.
std::vector<EntryId> idsOf(const std::vector<StoredEntry>& entries) {
    std::vector<EntryId> ids;
    for (const StoredEntry& stored : entries) {
        ids.push_back(stored.id);
    }
    return ids;
}

// The ids are declared outside the inner block because they are compared again after the archive
// was closed and reopened. That second opening shows that deliveries are kept in the file.
TEST(ArchiveDeliveries, EachChannelKeepsItsOwnPendingEntriesUntilItTookThem) {
    const TemporaryFolder folder;
    const std::string path = folder.file("archive.sqlite3");
    EntryId older{};
    EntryId newer{};
    {
        Archive archive = openArchive(path);
        inTransaction(archive, [&](WriteTransaction& transaction) {
            older = valueOf(archive.upsertEntry(transaction, entry("上海", "a", "甲", "2026-12-17"), noon)).id;
            newer = valueOf(archive.upsertEntry(transaction, entry("北京", "b", "乙", "2026-12-18"), noon)).id;
            const std::vector<EntryId> both{older, newer};
            // The ids go in as older, newer and come back as newer, older, so the order of the
            // result does not follow the order of this list. The later date and the later
            // insertion both belong to the newer entry here.
            done(archive.addPending(transaction, both, "notify", noon));
            done(archive.addPending(transaction, both, "exec", noon));
        });
        EXPECT_EQ(idsOf(valueOf(archive.pendingEntries("notify"))), (std::vector<EntryId>{newer, older}));

        // A run that ends before its commit delivered nothing, as far as the archive knows.
        {
            // The transaction is destroyed at the closing brace without a commit, which takes its
            // delivery marks back. The braces also free the archive for the next write, as a
            // second transaction beside an open one is refused.
            WriteTransaction interrupted = valueOf(archive.beginWrite());
            done(archive.markDelivered(interrupted, std::vector<EntryId>{older, newer}, "notify", noon));
        }
        EXPECT_EQ(idsOf(valueOf(archive.pendingEntries("notify"))), (std::vector<EntryId>{newer, older}));

        // The notification went out, the command failed.
        inTransaction(archive, [&](WriteTransaction& transaction) {
            // Marks one channel only. The "exec" list must still hold both entries after the
            // reopening.
            done(archive.markDelivered(transaction, std::vector<EntryId>{older, newer}, "notify", noon));
        });
    }
    Archive archive = openArchive(path);
    EXPECT_TRUE(valueOf(archive.pendingEntries("notify")).empty());
    EXPECT_EQ(idsOf(valueOf(archive.pendingEntries("exec"))), (std::vector<EntryId>{newer, older}));

    // The next run finds them pending for the command only; made pending
    // again, the notification still does not get them.
    inTransaction(archive, [&](WriteTransaction& transaction) {
        // Making a delivered entry pending again is accepted without a failure and has no effect,
        // so a caller can pass the same entries to a channel again without checking first.
        done(archive.addPending(transaction, std::vector<EntryId>{older, newer}, "notify", noon));
        // Delivery is recorded for each entry and channel: with only the older one taken, the
        // newer stays pending for "exec".
        done(archive.markDelivered(transaction, std::vector<EntryId>{older}, "exec", noon));
    });
    EXPECT_TRUE(valueOf(archive.pendingEntries("notify")).empty());
    EXPECT_EQ(idsOf(valueOf(archive.pendingEntries("exec"))), (std::vector<EntryId>{newer}));
    // A channel that was never named before has an empty list, not a failure.
    EXPECT_TRUE(valueOf(archive.pendingEntries("robot")).empty());
}

// The mark comes before any pending row exists, so a delivery has to leave a record of its own. If
// it merely removed pending rows, the addPending after it would bring the entry back.
TEST(ArchiveDeliveries, AnEntryDeliveredWithoutBeingPendingIsNeverPendingAfterwards) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    inTransaction(archive, [&](WriteTransaction& transaction) {
        const EntryId id = valueOf(archive.upsertEntry(transaction, entry("上海", "a", "甲", "2026-12-17"), noon)).id;
        done(archive.markDelivered(transaction, std::vector<EntryId>{id}, "exec", noon));
        done(archive.addPending(transaction, std::vector<EntryId>{id}, "exec", noon));
    });
    EXPECT_TRUE(valueOf(archive.pendingEntries("exec")).empty());
}

TEST(ArchiveDeliveries, AnUnknownEntryOrNoChannelIsRefusedAndUndoesTheTransaction) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    EntryId known{};
    inTransaction(archive, [&](WriteTransaction& transaction) {
        known = valueOf(archive.upsertEntry(transaction, entry("上海", "a", "甲", "2026-12-17"), noon)).id;
    });
    // The archive holds a single entry, so an id 100 above it cannot exist.
    const EntryId unknown{static_cast<std::int64_t>(known) + 100};
    struct Case {
        const char* name;
        EntryId id;
        const char* channel;
    };
    // Each case is wrong in one argument only: an unknown id with a usable channel, then a known
    // id with an empty channel.
    for (const Case& c :
         {Case{"an entry the archive does not hold", unknown, "notify"}, Case{"no channel", known, ""}}) {
        SCOPED_TRACE(c.name);
        WriteTransaction transaction = valueOf(archive.beginWrite());
        // A valid write goes first, so that the refusal after it has something to undo.
        done(archive.addPending(transaction, std::vector<EntryId>{known}, "exec", noon));
        EXPECT_EQ(failureOf(archive.addPending(transaction, std::vector<EntryId>{c.id}, c.channel, noon)).kind,
                  Failure::Kind::invalid);
        // The refusal itself ends the transaction, with no rollback by the caller. That is why
        // "exec" reads as empty straight afterwards and why the next case can begin its own
        // transaction.
        EXPECT_FALSE(transaction.isOpen());
        EXPECT_TRUE(valueOf(archive.pendingEntries("exec")).empty());
    }
}

}  // namespace
}  // namespace csrc::testing
