// SPDX-License-Identifier: MIT
// The schema's steps: an older database brought forward with what it held,
// a failed step leaving the step before, a newer database left alone.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

#include "archive/schema.hpp"
#include "archive/sqlite_handles.hpp"
#include "archive_testing.hpp"

namespace csrc::testing {
namespace {

using archive::Archive;
using archive::Connection;
using archive::EntryId;
using archive::Failure;
using archive::Migration;
using archive::WriteTransaction;

// Goes straight to SQLite instead of through Archive::open, so a test can make a file of a version
// that open would bring forward or refuse, and can read the version back on its own. A missing
// file is created. It throws instead of asserting because a fatal assertion cannot be used in a
// function that returns a value.
Connection rawConnection(const std::string& path) {
    sqlite3* handle = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually gives back a handle even when the open fails, and that one has to be closed
    // too, so the handle gets its owner before the code is checked.
    Connection connection{handle};
    if (code != SQLITE_OK) {
        throw std::runtime_error("could not open " + path);
    }
    return connection;
}

// Binary mode keeps the bytes as they are on disk, with no newline translation, so two readings
// can be compared for an untouched file.
std::string bytesOf(const std::string& path) {
    std::ifstream file{path, std::ios::binary};
    return {std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
}

// A database at path made by the first `version` steps, holding what `rows` inserts.
void writeOldDatabase(const std::string& path, std::size_t version, const char* rows) {
    const Connection old = rawConnection(path);
    // A version counts steps from the start of the list: 1 takes the first step alone, 5 takes the
    // first five. The list must hold at least that many.
    done(archive::migrate(old.get(), archive::schemaMigrations().first(version)));
    done(archive::execute(old.get(), rows, "filling the old database"));
    // A fatal assertion returns from this helper but not from the test that called it, which is
    // why the callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(valueOf(archive::userVersion(old.get())), static_cast<int>(version));
}

TEST(ArchiveMigration, ADatabaseOfTheFirstVersionIsBroughtForwardWithWhatItHeld) {
    const TemporaryFolder folder;
    const std::string path = folder.file("archive.sqlite3");
    // No ids are given: the first region in an empty table gets id 1, and the entry's region_id
    // relies on that. The two forms of a time must agree: 09:30 at +08:00 is 01:30 UTC, which is
    // 1735781400 seconds.
    ASSERT_NO_FATAL_FAILURE(writeOldDatabase(path, 1, R"sql(
INSERT INTO regions (name, first_run, first_run_utc) VALUES ('上海', '2025-01-02T09:30:00+08:00', 1735781400);
INSERT INTO entries (region_id, identity, title, date, number, url, manuscript_id, first_seen, first_seen_utc,
                     last_seen, last_seen_utc)
VALUES (1, 'www.csrc.gov.cn/shanghai/c1/content_1.shtml', '关于对上海华信科技股份有限公司采取出具警示函措施的决定',
        '2025-01-02', '沪〔2025〕1号', 'https://www.csrc.gov.cn/shanghai/c1/content_1.shtml', NULL,
        '2025-01-02T09:30:00+08:00', 1735781400, '2025-01-02T09:30:00+08:00', 1735781400);
)sql"));
    archive::Opened opened = valueOf(Archive::open(path));
    // The old file has to be used where it stands, so open must report neither a new database nor
    // one that was set aside.
    EXPECT_FALSE(opened.fresh);
    EXPECT_EQ(opened.setAside, std::nullopt);
    Archive& archive = opened.archive;

    // The full-text index was built over what the old database held.
    archive::SearchQuery query;
    // Four characters are enough for the full-text index. A text of one or two would be scanned
    // for in the titles and would say nothing about the index.
    query.text = "华信科技";
    const auto found = valueOf(archive.search(query));
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].record.number, "沪〔2025〕1号");
    EXPECT_EQ(valueOf(archive.regionFirstRun("上海")), "2025-01-02T09:30:00+08:00");
    // The old entry is known, and the deliveries the old version lacked work on it.
    inTransaction(archive, [&](WriteTransaction& transaction) {
        // Region and identity are those of the row written under version 1, so the upsert must
        // give back that row's id instead of adding a second entry.
        const auto upserted = valueOf(archive.upsertEntry(
            transaction, entry("上海", "www.csrc.gov.cn/shanghai/c1/content_1.shtml", "", "2025-01-02"),
            "2026-12-18T09:30:00+08:00"));
        EXPECT_FALSE(upserted.isNew);
        done(archive.addPending(transaction, std::vector<EntryId>{upserted.id}, "notify", "2026-12-18T09:30:00+08:00"));
    });
    EXPECT_EQ(valueOf(archive.pendingEntries("notify")).size(), 1U);
    // A second connection reads the version from the file itself while the archive is still open.
    // The temporary connection lives until the whole expression is done, so its handle is valid
    // during the call.
    EXPECT_EQ(valueOf(archive::userVersion(rawConnection(path).get())), archive::schemaVersion());
}

TEST(ArchiveMigration, ADecisionKeptBeforeThePartiesHadRolesIsReadWithoutThemAndANewReadingKeepsThem) {
    const TemporaryFolder folder;
    const std::string path = folder.file("archive.sqlite3");
    // Version 5 has no columns for a party's role or birth year, so the party is inserted with a
    // name and a kind alone.
    ASSERT_NO_FATAL_FAILURE(writeOldDatabase(path, 5, R"sql(
INSERT INTO regions (name) VALUES ('证监会总站');
INSERT INTO entries (region_id, identity, title, date, number, first_seen, first_seen_utc, last_seen, last_seen_utc)
VALUES (1, 'a', '中国证监会行政处罚决定书（青禾实业集团有限公司、韩立言）', '2026-11-03', '〔2026〕57号',
        '2026-11-03T09:30:00+08:00', 1793669400, '2026-11-03T09:30:00+08:00', 1793669400);
INSERT INTO entry_details (entry_id, source, text, fine, decision_date, attempts, last_attempt, last_attempt_utc)
VALUES (1, 'detail', '当事人：韩立言，男，1971年6月出生，时任青禾集团董事长。', '900000', '2026-11-03', 1,
        '2026-11-03T09:30:00+08:00', 1793669400);
INSERT INTO detail_parties (entry_id, position, name, kind) VALUES (1, 1, '韩立言', 'person');
INSERT INTO detail_measures (entry_id, party, position, kind, amount) VALUES (1, 1, 1, 'fine', '900000');
)sql"));
    Archive archive = std::move(valueOf(Archive::open(path)).archive);
    EXPECT_EQ(valueOf(archive::userVersion(rawConnection(path).get())), archive::schemaVersion());
    const EntryId id{1};
    // There are two layers to take off: valueOf throws when the read failed, and value() throws
    // when the entry has no details.
    archive::EntryDetails kept = valueOf(archive.detailsOf(id)).value();
    // The kept text does mention a post and a birth year, yet the three last members are expected
    // empty: the migration adds room for them and does not read the text again.
    const archive::DetailParty before{
        "韩立言",     "person",     {archive::DetailMeasure{"fine", "900000", std::nullopt}},
        std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(kept.parties, std::vector<archive::DetailParty>{before});
    EXPECT_EQ(kept.fine, "900000");

    // Role and birth year are what version 5 could not hold; attempts is a value it already had,
    // changed here to show that the save replaces what was kept.
    kept.parties[0].role = "青禾集团董事长";
    kept.parties[0].birthYear = 1971;
    kept.attempts = 2;
    inTransaction(archive, [&](WriteTransaction& transaction) { done(archive.saveDetails(transaction, id, kept)); });
    // Comparing the whole value also catches leftovers: a party row surviving from before the save
    // would show up as a second party.
    EXPECT_EQ(valueOf(archive.detailsOf(id)), kept);
}

TEST(ArchiveMigration, AStepThatFailsLeavesTheDatabaseAtTheStepBefore) {
    const TemporaryFolder folder;
    const Connection db = rawConnection(folder.file("archive.sqlite3"));
    // The second step's first statement is valid and its second is a syntax error, so half_made
    // has already been created when the step fails. It can be gone afterwards only if the step is
    // undone as a whole.
    const std::array<Migration, 2> steps{
        archive::schemaMigrations()[0],
        Migration{2, "a broken step", "CREATE TABLE half_made (x); CREATE TABLE (;"},
    };
    const Failure failure = failureOf(archive::migrate(db.get(), steps));
    EXPECT_NE(failure.why.find("a broken step"), std::string::npos) << failure.why;
    EXPECT_EQ(valueOf(archive::userVersion(db.get())), 1);
    done(archive::execute(db.get(), "SELECT count(*) FROM regions", "the first step's table is there"));
    // An Outcome is true when it holds a failure, so this expects the query to fail because the
    // table does not exist.
    EXPECT_TRUE(archive::execute(db.get(), "SELECT count(*) FROM half_made", "the broken step's table is not"));
}

TEST(ArchiveMigration, ADatabaseOfANewerProgramIsRefusedAndLeftAsItIs) {
    const TemporaryFolder folder;
    const std::string path = folder.file("archive.sqlite3");
    {
        // The inner scope closes this connection before the file's bytes are taken, so nothing of
        // the setup is still open when the two readings are compared.
        const Connection newer = rawConnection(path);
        const std::string sql = "CREATE TABLE later (x); INSERT INTO later VALUES (1); PRAGMA user_version = " +
                                std::to_string(archive::schemaVersion() + 1);
        done(archive::execute(newer.get(), sql.c_str(), "making a newer database"));
    }
    const std::string before = bytesOf(path);
    const Failure failure = failureOf(Archive::open(path));
    EXPECT_EQ(failure.kind, Failure::Kind::tooNew);
    EXPECT_NE(failure.why.find("newer"), std::string::npos) << failure.why;
    EXPECT_EQ(bytesOf(path), before);
    // Turning on write-ahead logging would leave its mark beside the database, so the refusal has
    // to come before any such setting.
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    // The database is the one thing in the folder: no copy set aside and no other helper file of
    // SQLite's.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{folder.path()}, std::filesystem::directory_iterator{}),
              1);
}

}  // namespace
}  // namespace csrc::testing
