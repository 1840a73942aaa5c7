// SPDX-License-Identifier: MIT
// Damaged, locked and full databases: a damaged file is moved aside (never
// over another) and a new one made, with what the caller needs to report
// what the old one might have held; a locked or full one is an error that
// changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "archive/archive_files.hpp"
#include "archive/sqlite_handles.hpp"
#include "archive_testing.hpp"

namespace csrc::testing {
namespace {

namespace fs = std::filesystem;
using archive::Archive;
using archive::Connection;
using archive::Failure;
using archive::OpenOptions;
using archive::WriteTransaction;
using namespace std::chrono_literals;

constexpr const char* morning = "2026-12-18T09:30:00+08:00";

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream file{path, std::ios::binary | std::ios::trunc};
    file << content;
}

// Reads in binary mode, so no byte is translated. A missing file reads as an empty string, which
// means that an expected empty content does not prove that a file exists.
std::string bytesOf(const std::string& path) {
    std::ifstream file{path, std::ios::binary};
    return {std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
}

// Compares without printing a database's bytes when they differ.
::testing::AssertionResult holds(const std::string& path, const std::string& expected) {
    const std::string actual = bytesOf(path);
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << path << " holds " << actual.size() << " bytes other than the "
                                         << expected.size() << " expected";
}

// Fills the string from a 32-bit xorshift generator, one step for each byte, keeping the low byte
// of the state. The start value is fixed, so each run gets the same bytes.
std::string garbage(std::size_t size) {
    std::string bytes(size, '\0');
    // The state must not start at zero: shifts and exclusive-ors of zero give zero again, and each
    // byte would then be zero.
    std::uint32_t state = 2463534242U;
    for (char& byte : bytes) {
        state ^= state << 13U;
        state ^= state >> 17U;
        state ^= state << 5U;
        byte = static_cast<char>(state);
    }
    return bytes;
}

// Stores count entries in one transaction and closes the archive on return, so a test gets a file
// at rest. Identities run from 0 upwards; a second call on the same path would meet the same
// entries and not add them again.
void fill(const std::string& path, int count) {
    Archive archive = openArchive(path);
    inTransaction(archive, [&](WriteTransaction& transaction) {
        for (int i = 0; i < count; ++i) {
            valueOf(archive.upsertEntry(
                transaction,
                entry("上海", std::to_string(i),
                      "中国证监会上海监管局行政处罚决定书〔2026〕" + std::to_string(i) + "号", "2026-12-01"),
                morning));
        }
    });
}

// Opens the path through SQLite directly, without the archive's own checks or tables. The create
// flag matters: two of the cases below start from a path where no file exists yet.
Connection rawConnection(const std::string& path) {
    sqlite3* handle = nullptr;
    sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    return Connection{handle};
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator{folder}) {
        names.push_back(item.path().filename().string());
    }
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

// Each case makes a broken file in its own way, and all of them must end alike: the opening
// succeeds, the old file and its log lie unchanged under a new name, and an empty archive works at
// the old path.
TEST(ArchiveFaults, ADamagedDatabaseIsMovedAsideWithItsLogAndANewOneMade) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> damage;
    };
    const std::vector<Case> cases{
        {"truncated to half",
         [](const std::string& path) {
             fill(path, 400);
             // 400 entries spread over many pages. Half the file keeps the header at its start but
             // lacks pages that the header and the tables refer to.
             fs::resize_file(path, fs::file_size(path) / 2);
         }},
        {"a page overwritten, with transactions still in its log",
         [](const std::string& path) {
             {
                 // The connection has to stay open until both files are copied. Closing the last
                 // connection would move the log into the database and delete it, and no log would
                 // be left to copy.
                 const Connection db = rawConnection(path + ".running");
                 // With automatic checkpoints off, the first 200 rows reach the database file only
                 // through the explicit checkpoint, and the 50 rows after it exist only in the
                 // log. The copied log therefore holds committed rows that are not in the database
                 // file.
                 done(archive::execute(db.get(), R"sql(
PRAGMA journal_mode = WAL;
PRAGMA wal_autocheckpoint = 0;
CREATE TABLE t (x);
WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) INSERT INTO t SELECT randomblob(500) FROM n;
PRAGMA wal_checkpoint(TRUNCATE);
WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) INSERT INTO t SELECT randomblob(500) FROM n;
)sql",
                                       "writing a database"));
                 // The files as a power cut leaves them.
                 fs::copy_file(path + ".running", path);
                 fs::copy_file(path + ".running-wal", path + "-wal");
             }
             fs::remove(path + ".running");
             // Opening for both reading and writing keeps the rest of the file; writing alone
             // would empty it first.
             std::fstream file{path, std::ios::binary | std::ios::in | std::ios::out};
             // Byte 40,960 is the start of the eleventh page of 4,096 bytes. 200 rows of 500 bytes
             // need over 100,000 bytes, so the page lies inside the file, and the header in the
             // first page stays intact.
             file.seekp(10 * 4096);
             file << std::string(4096, '\xFF');
         }},
        {"garbage", [](const std::string& path) { writeFile(path, garbage(8192)); }},
        {"a line of text", [](const std::string& path) { writeFile(path, "not a database\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder folder;
        const std::string path = folder.file("archive.sqlite3");
        c.damage(path);
        // Everything about the old file is recorded before the opening, because afterwards its
        // path belongs to the new database.
        const std::string damaged = bytesOf(path);
        const bool hadLog = fs::exists(path + "-wal");
        const std::string log = hadLog ? bytesOf(path + "-wal") : "";
        // Rounded down to whole seconds, since it is compared for equality with the time reported
        // for the file set aside.
        const auto written =
            std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(fs::last_write_time(path)));

        // Damage is not a failure of the opening. It succeeds and reports through setAside what
        // was moved.
        archive::Opened opened = valueOf(Archive::open(path));
        ASSERT_TRUE(opened.setAside.has_value());
        EXPECT_TRUE(opened.fresh);
        const archive::SetAside& aside = *opened.setAside;
        EXPECT_EQ(fs::path{aside.movedTo}.parent_path(), folder.path());
        // Only the start of the name is compared, because the rest depends on the moment of the
        // move. The folder stays the same.
        EXPECT_TRUE(fs::path{aside.movedTo}.filename().string().starts_with("archive.sqlite3.unreadable-"))
            << aside.movedTo;
        EXPECT_TRUE(holds(aside.movedTo, damaged));
        // The log went with it, neither copied into the damaged file nor deleted.
        if (hadLog) {
            // The log carries the moved file's full name plus "-wal", the name under which SQLite
            // looks for it. The pair can still be opened together to recover its rows.
            EXPECT_TRUE(holds(aside.movedTo + "-wal", log));
        }
        EXPECT_EQ(aside.modified, written);
        // The reason names the place the file was moved to and stays on a single line.
        EXPECT_NE(aside.why.find(aside.movedTo), std::string::npos) << aside.why;
        EXPECT_EQ(aside.why.find('\n'), std::string::npos) << aside.why;

        // The new database works, and holds nothing of the old.
        EXPECT_EQ(valueOf(opened.archive.count({})), 0U);
        inTransaction(opened.archive, [&](WriteTransaction& transaction) {
            valueOf(opened.archive.upsertEntry(transaction, entry("上海", "new", "新的", "2026-12-18"), morning));
        });
        EXPECT_EQ(valueOf(opened.archive.count({})), 1U);
    }
}

// A file of zero bytes is a valid empty database for SQLite, so it is filled in place and counts
// as fresh without being set aside.
TEST(ArchiveFaults, AnEmptyFileIsADatabaseNotYetBegun) {
    const TemporaryFolder folder;
    const std::string path = folder.file("archive.sqlite3");
    writeFile(path, "");
    archive::Opened opened = valueOf(Archive::open(path));
    EXPECT_TRUE(opened.fresh);
    EXPECT_EQ(opened.setAside, std::nullopt);
    // The whole folder is listed to show that no unreadable copy was made. The "-shm" and "-wal"
    // files are there because the archive is still open in write-ahead mode.
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{"archive.sqlite3", "archive.sqlite3-shm", "archive.sqlite3-wal"}));
    EXPECT_EQ(valueOf(opened.archive.count({})), 0U);
}

// A file that cannot be examined is not known to be damaged. Moving it aside could take a good
// database away from the program that holds it, so the opening fails and leaves the folder as it
// was.
TEST(ArchiveFaults, WhatCannotBeCheckedIsRefusedAndNotMoved) {
    struct Case {
        const char* name;
        std::function<std::function<void()>(const std::string& path)> arrange;  // gives what ends the hold
        Failure::Kind kind;
    };
    const std::vector<Case> cases{
        {"held in a write transaction by another connection",
         [](const std::string& path) -> std::function<void()> {
             // The returned function shares ownership of the connection, which keeps the
             // connection and its lock alive after the arrangement has returned.
             auto holder = std::make_shared<Connection>(rawConnection(path));
             // The new database still uses a rollback journal, and in that mode an exclusive
             // transaction shuts out readers too. The opening cannot even look at the contents
             // until the lock is gone.
             done(archive::execute(holder->get(),
                                   "BEGIN EXCLUSIVE; CREATE TABLE theirs (x); INSERT INTO theirs "
                                   "VALUES (1)",
                                   "holding the database"));
             return [holder] { done(archive::execute(holder->get(), "COMMIT", "letting go")); };
         },
         Failure::Kind::busy},
        {"a folder where the file should be",
         [](const std::string& path) -> std::function<void()> {
             fs::create_directory(path);
             return [] {};
         },
         Failure::Kind::failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder folder;
        const std::string path = folder.file("archive.sqlite3");
        const std::function<void()> letGo = c.arrange(path);
        // Listed after the arrangement, so the files that the other connection made count as
        // already there.
        const std::vector<std::string> before = namesIn(folder.path());
        const auto started = std::chrono::steady_clock::now();
        // The short wait of 200 ms keeps the test quick; the second option is the page limit and
        // is left unset.
        const Failure failure = failureOf(Archive::open(path, OpenOptions{200ms, std::nullopt}));
        EXPECT_EQ(failure.kind, c.kind) << failure.why;
        EXPECT_NE(failure.why.find(path), std::string::npos) << failure.why;
        // Only the lock is worth waiting for, so only there must the full 200 ms have passed
        // before the failure. The folder may fail at once.
        if (c.kind == Failure::Kind::busy) {
            EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
        }
        EXPECT_EQ(namesIn(folder.path()), before);
        // Ends the hold only after the checks, so that it lasted through the whole attempt.
        letGo();
    }
}

// The folder is listed at the end to show that a lock was not taken for damage: nothing was set
// aside, and the same archive object writes on once the other has finished.
TEST(ArchiveFaults, AWriteWaitsForAnotherProgramsTransactionThenFailsChangingNothing) {
    const TemporaryFolder folder;
    const std::string path = folder.file("archive.sqlite3");
    fill(path, 3);
    Archive other = openArchive(path);
    // Stays open until the commit further down, so the first attempt to write meets its lock for
    // the whole wait.
    WriteTransaction theirs = valueOf(other.beginWrite());
    valueOf(other.upsertEntry(theirs, entry("北京", "theirs", "他们的", "2026-12-18"), morning));

    // Reading goes on beside their write; writing waits for it, then gives up.
    Archive archive = openArchive(path, OpenOptions{200ms, std::nullopt});
    // A reader sees the last committed state: the 3 entries of fill, without the one written but
    // not yet committed by the other archive.
    EXPECT_EQ(valueOf(archive.count({})), 3U);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf(archive.beginWrite()).kind, Failure::Kind::busy);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);

    done(theirs.commit());
    inTransaction(archive, [&](WriteTransaction& transaction) {
        valueOf(archive.upsertEntry(transaction, entry("北京", "ours", "我们的", "2026-12-18"), morning));
    });
    // The 3 entries from the start, theirs and ours. The failed attempt took nothing from either
    // side.
    EXPECT_EQ(valueOf(archive.count({})), 5U);
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{"archive.sqlite3", "archive.sqlite3-shm", "archive.sqlite3-wal"}));
}

TEST(ArchiveFaults, TwoProgramsWritingAtOnceTakeTurns) {
    const TemporaryFolder folder;
    const std::string path = folder.file("archive.sqlite3");
    Archive sweep = openArchive(path);
    Archive backfill = openArchive(path);
    // Takes the write lock before the thread exists, so the other archive cannot get in first.
    WriteTransaction page = valueOf(backfill.beginWrite());
    valueOf(backfill.upsertEntry(page, entry("上海", "backfilled", "旧的", "2020-01-02"), morning));
    std::thread committer{[&] {
        std::this_thread::sleep_for(300ms);
        done(page.commit());
    }};
    const auto started = std::chrono::steady_clock::now();
    // Opened with the default wait, which must be longer than the 300 ms hold, as the write
    // succeeds without a retry by the caller.
    inTransaction(sweep, [&](WriteTransaction& transaction) {
        // Not new, because the write began only after the other's commit and therefore sees its
        // entry. Without taking turns, both programs would report the same entry as new.
        EXPECT_FALSE(
            valueOf(sweep.upsertEntry(transaction, entry("上海", "backfilled", "旧的", "2020-01-02"), morning)).isNew);
        EXPECT_TRUE(
            valueOf(sweep.upsertEntry(transaction, entry("上海", "swept", "新的", "2026-12-18"), morning)).isNew);
    });
    const auto waited = std::chrono::steady_clock::now() - started;
    // The thread uses the other archive's transaction, so it has to be finished before that
    // archive is asked for its count.
    committer.join();
    EXPECT_GE(waited, 300ms);
    // One entry that both wrote and one that only the second wrote make 2.
    EXPECT_EQ(valueOf(backfill.count({})), 2U);
}

// A page limit stands in for the full disk. SQLite answers both with the same result, and the
// limit can be reached without filling anything.
TEST(ArchiveFaults, AFullDiskUndoesTheTransactionAndKeepsWhatWasThere) {
    const TemporaryFolder folder;
    const std::string path = folder.file("archive.sqlite3");
    fill(path, 20);
    // Reads the present size on a connection of its own, which is closed again before the archive
    // opens with a limit.
    const std::int64_t pages = [&] {
        const Connection db = rawConnection(path);
        auto statement = valueOf(archive::Statement::prepare(db.get(), "PRAGMA page_count"));
        statement.step();
        return statement.integer(0);
    }();
    {
        // Two pages above the present size leave room for a little growth, so some upserts may
        // succeed before one fails and there is work to undo.
        Archive archive = openArchive(path, OpenOptions{30s, pages + 2});
        WriteTransaction transaction = valueOf(archive.beginWrite());
        std::optional<Failure> full;
        // The bound only ends the loop if the limit has no effect. At over 300 bytes a title,
        // 10,000 rounds would need some 3 MB, far more than two pages.
        for (int i = 0; i < 10'000 && !full; ++i) {
            auto upserted = archive.upsertEntry(
                transaction, entry("北京", "more-" + std::to_string(i), std::string(300, 'x') + std::to_string(i), ""),
                morning);
            if (auto* const failure = std::get_if<Failure>(&upserted)) {
                full = *failure;
            }
        }
        // ASSERT, because the lines below read the failure.
        ASSERT_TRUE(full.has_value()) << "the database never filled";
        EXPECT_EQ(full->kind, Failure::Kind::full) << full->why;
        EXPECT_FALSE(transaction.isOpen());
        // The commit gives full again and not merely invalid, so a caller that looks only at the
        // commit still learns the real cause.
        EXPECT_EQ(failureOf(transaction.commit()).kind, Failure::Kind::full);
        // The 20 entries of fill are all still there, and none of the new region's that had been
        // accepted before the failure.
        EXPECT_EQ(valueOf(archive.count({})), 20U);
        EXPECT_TRUE(valueOf(archive.regionEntries("北京")).empty());
        // What fits still goes in.
        inTransaction(archive,
                      [&](WriteTransaction& next) { done(archive.markRegionFirstRun(next, "上海", morning)); });
    }
    archive::Opened reopened = valueOf(Archive::open(path));
    // Running out of space must not leave a file that the next opening takes for damaged.
    EXPECT_EQ(reopened.setAside, std::nullopt);
    EXPECT_EQ(valueOf(reopened.archive.count({})), 20U);
    EXPECT_EQ(valueOf(reopened.archive.regionFirstRun("上海")), morning);
}

TEST(ArchiveFaults, EachResultOfSqliteGivesTheKindTheCallerActsOn) {
    // Extended results have to give the kind of their primary result, which is the low byte:
    // SQLITE_CONSTRAINT_FOREIGNKEY is 787, and 787 modulo 256 is 19, SQLITE_CONSTRAINT. Busy and
    // locked share one kind, as do corrupt and not a database.
    const std::vector<std::pair<int, Failure::Kind>> cases{
        {SQLITE_BUSY, Failure::Kind::busy},
        {SQLITE_BUSY_SNAPSHOT, Failure::Kind::busy},
        {SQLITE_LOCKED, Failure::Kind::busy},
        {SQLITE_FULL, Failure::Kind::full},
        {SQLITE_CORRUPT, Failure::Kind::damaged},
        {SQLITE_NOTADB, Failure::Kind::damaged},
        {SQLITE_CONSTRAINT_FOREIGNKEY, Failure::Kind::invalid},
        {SQLITE_IOERR_WRITE, Failure::Kind::failed},
        {SQLITE_READONLY, Failure::Kind::failed},
        {SQLITE_CANTOPEN, Failure::Kind::failed},
    };
    for (const auto& [code, kind] : cases) {
        // The namespace picks the archive's own function, not the test helper of the same name.
        // There is no connection, so the text can only come from the code.
        const Failure failure = archive::failureOf(nullptr, code, "doing it");
        EXPECT_EQ(failure.kind, kind) << sqlite3_errstr(code);
        EXPECT_EQ(failure.why, std::string{"doing it: "} + sqlite3_errstr(code));
    }
}

TEST(ArchiveFaults, AMoveAsideNeverReplacesAnotherFile) {
    const TemporaryFolder folder;
    const std::string path = folder.file("archive.sqlite3");
    writeFile(path, "damaged");
    writeFile(path + "-wal", "its log");
    writeFile(path + ".unreadable-20261218T013002Z", "an earlier one");
    // The name ending in -2 is free for the database itself but has a log beside it. SQLite would
    // take that log for the moved database's own, so the name must count as taken.
    writeFile(path + ".unreadable-20261218T013002Z-2-wal", "a stray log");

    // The plain name is taken by a database and -2 by a log, so the move ends at -3. A name is
    // usable only if both it and its log name are free.
    EXPECT_EQ(valueOf(archive::moveAside(path, "20261218T013002Z")), path + ".unreadable-20261218T013002Z-3");
    EXPECT_EQ(bytesOf(path + ".unreadable-20261218T013002Z"), "an earlier one");
    EXPECT_EQ(bytesOf(path + ".unreadable-20261218T013002Z-2-wal"), "a stray log");
    EXPECT_EQ(bytesOf(path + ".unreadable-20261218T013002Z-3"), "damaged");
    // The log follows under the same number as its database, or the two would no longer belong
    // together.
    EXPECT_EQ(bytesOf(path + ".unreadable-20261218T013002Z-3-wal"), "its log");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + "-wal"));
}

TEST(ArchiveFaults, TheFolderIsMadeForItsOwnerAlone) {
    const TemporaryFolder folder;
    // Two folders are missing on the way to the file, and both have to be made.
    const std::string path = (folder.path() / "state" / "csrc-monitor" / "archive.sqlite3").string();
    // The opening alone makes the folders; the archive it returns is dropped at once.
    openArchive(path);
    for (const fs::path& made : {folder.path() / "state", folder.path() / "state" / "csrc-monitor"}) {
        // Compared for equality, so any permission for the group or for others fails as well. The
        // loop covers the outer folder too, not only the one that holds the file.
        EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
    }
}

}  // namespace
}  // namespace csrc::testing
