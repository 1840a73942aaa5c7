// SPDX-License-Identifier: MIT
#include "state_folder/old_seen_entries.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "sweep/seen_entries_file.hpp"

namespace csrc::state_folder {
namespace {

namespace fs = std::filesystem;

// Gives the stamp in the names of files moved away: without its dashes, colons and zone it reads
// 20261218-093002.
constexpr std::string_view now = "2026-12-18T09:30:02+08:00";

// Gives each test a state folder of its own, named by process id and test name so that tests
// running side by side stay apart.
class OldSeenEntriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("old-seen-entries-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        // A parameterized test's name holds a slash, so the path can be more than one level deep
        // and its parents have to be made too.
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    core::Text folder() const { return folder_.string(); }
    // Without a suffix this is the record itself; a suffix goes straight after the whole file
    // name, as in file(previousSuffix) for the previous generation.
    fs::path file(std::string_view suffix = "") const {
        return folder_ / (core::Text{seenEntriesFileName} + core::Text{suffix});
    }
    void write(const fs::path& path, std::string_view text) const {
        // The stream is a temporary, closed at the end of this statement. The text is therefore on
        // disk before the time is set below; a later flush would replace that time with the
        // present one.
        std::ofstream{path, std::ios::binary} << text;
        // Last written on 1 December: what is dated since then may be news.
        const timespec times[2] = {{1796101200, 0}, {1796101200, 0}};  // 2026-12-01T05:00:00Z
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    std::vector<core::Text> names() const {
        std::vector<core::Text> found;
        for (const auto& item : fs::directory_iterator{folder_}) {
            found.push_back(item.path().filename().string());
        }
        // A directory is listed in no fixed order, so the names are sorted to compare them with a
        // fixed list.
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path folder_;
};

// The text of a valid record with one region and one entry, made by seenRecordText, so that it
// follows the format in use instead of a copy kept here.
core::Text goodRecord() {
    sweep::SeenRecord record;
    record.regions["上海"] =
        sweep::SeenRegion{"2026-11-01T09:30:00+08:00",
                          {sweep::SeenEntry{"https://x/s1", "决定", "2026-11-01", "2026-11-01T09:30:00+08:00",
                                            "2026-12-01T09:30:00+08:00"}},
                          true};
    return sweep::seenRecordText(record);
}

TEST_F(OldSeenEntriesTest, NoneWhereThereIsNoFile) {
    EXPECT_EQ(readOldSeenEntries(folder(), core::Text{now}).kind, OldSeenEntries::Kind::none);
    // An empty folder name is treated as having no old record, not as an error.
    EXPECT_EQ(readOldSeenEntries("", core::Text{now}).kind, OldSeenEntries::Kind::none);
}

TEST_F(OldSeenEntriesTest, ReadsAWholeRecordAndRetiresItOnce) {
    write(file(), goodRecord());
    write(file(previousSuffix), goodRecord());
    const OldSeenEntries old = readOldSeenEntries(folder(), core::Text{now});
    ASSERT_EQ(old.kind, OldSeenEntries::Kind::read);
    EXPECT_FALSE(old.failed);
    EXPECT_TRUE(old.messages.empty());
    EXPECT_FALSE(old.record.regions.at("上海").entries.empty());
    EXPECT_EQ(retireOldSeenEntries(folder(), core::Text{now}), std::nullopt);
    // The previous generation is renamed along with the record, with its suffix after the stamp.
    // Neither old name is left, which is why the second reading below finds nothing.
    EXPECT_EQ(names(), (std::vector<core::Text>{"seen-entries.json.imported-20261218-093002",
                                                "seen-entries.json.imported-20261218-093002.previous"}));
    EXPECT_EQ(readOldSeenEntries(folder(), core::Text{now}).kind, OldSeenEntries::Kind::none);
}

// A damaged record, and what a run makes of it: with a readable previous
// generation it goes on from that; without one, every entry dated on or
// after the day the damaged file was last written is news.
struct DamageCase {
    const char* what;
    // A std::string and not a C string, because one case holds NUL bytes that would end a C string
    // early.
    std::string content;  // "fifo": a link to a FIFO; "huge": past the 64 MiB the reader takes
    std::string_view whyNames;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.what; }

// Takes the folder and helpers from OldSeenEntriesTest and adds only the parameter, so each damage
// case runs in a fresh folder.
class DamagedOldRecord : public OldSeenEntriesTest, public ::testing::WithParamInterface<DamageCase> {
protected:
    void damage() const {
        const DamageCase& c = GetParam();
        if (c.content == "fifo") {
            const fs::path fifo = folder_ / "fifo";
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
            // The time goes on the FIFO, the link's target. The test without a previous generation
            // expects the day 2026-12-01 for this case as well.
            const timespec times[2] = {{1796101200, 0}, {1796101200, 0}};
            ::utimensat(AT_FDCWD, fifo.c_str(), times, 0);
            // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so
            // a reader that opened the link in the plain way would hang.
            fs::create_symlink(fifo, file());
        } else if (c.content == "huge") {
            write(file(), "");
            // 65 MiB is 68157440 bytes, just past the limit of 67108864. Resizing changes the
            // modification time that write() had set, so it is set once more afterwards.
            fs::resize_file(file(), 65 * 1024 * 1024);
            const timespec times[2] = {{1796101200, 0}, {1796101200, 0}};
            ::utimensat(AT_FDCWD, file().c_str(), times, 0);
        } else {
            write(file(), c.content);
        }
    }
};

TEST_P(DamagedOldRecord, IsSetAsideAndTheRecordTakenFromThePreviousGeneration) {
    damage();
    write(file(previousSuffix), goodRecord());
    const OldSeenEntries old = readOldSeenEntries(folder(), core::Text{now});
    ASSERT_EQ(old.kind, OldSeenEntries::Kind::read);
    EXPECT_TRUE(old.failed) << "a run that met a damaged record is never counted as a quiet one";
    // The order counts: the first message tells what was wrong and where the file went, the second
    // where the record was taken from instead.
    ASSERT_EQ(old.messages.size(), 2U);
    EXPECT_NE(old.messages[0].find(GetParam().whyNames), core::Text::npos) << old.messages[0];
    EXPECT_NE(old.messages[0].find("moved aside to " + file(".unreadable-20261218-093002").string()), core::Text::npos)
        << old.messages[0];
    EXPECT_NE(old.messages[1].find("previous generation"), core::Text::npos) << old.messages[1];
    // The one entry is that of goodRecord(), so the record did come from the previous generation.
    EXPECT_EQ(old.record.regions.at("上海").entries.size(), 1U);
}

TEST_P(DamagedOldRecord, WithoutAReadableGenerationTellsSinceWhenEverythingIsNews) {
    damage();
    const OldSeenEntries old = readOldSeenEntries(folder(), core::Text{now});
    EXPECT_EQ(old.kind, OldSeenEntries::Kind::lost);
    EXPECT_TRUE(old.failed);
    // The day comes from the damaged file's modification time, 2026-12-01T05:00:00Z, which is
    // 13:00 on the same day at +08:00, so both zones give the same date.
    EXPECT_EQ(old.lostSince, "2026-12-01");
    ASSERT_FALSE(old.messages.empty());
    EXPECT_NE(old.messages.back().find("every entry dated 2026-12-01 or later is reported as new"), core::Text::npos)
        << old.messages.back();
}

// 4294967297 is 2^32 + 1: cut down to 32 bits it would become 1 and pass for the known format. The
// NUL case gives its length, 15, because the 12 visible characters are followed by three NULs that
// belong to the content.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedOldRecord,
    ::testing::Values(DamageCase{"truncated", "{\"format\":1,\"regi", "parse error"},
                      DamageCase{"not JSON", "garbage", "parse error"}, DamageCase{"empty", "", "parse error"},
                      DamageCase{"an empty list", "[]", "not a JSON object"},
                      DamageCase{"another shape", "{\"format\":1,\"regions\":[]}", "\"regions\" is not an object"},
                      DamageCase{"an unknown format", "{\"format\":2,\"regions\":{}}", "its format is 2"},
                      DamageCase{"a format past the integers", "{\"format\":4294967297,\"regions\":{}}",
                                 "its format is 4294967297"},
                      DamageCase{"NUL bytes", std::string("{\"format\":1,\0\0\0", 15), "parse error"},
                      DamageCase{"over 64 MiB", "huge", "larger than 67108864 bytes"},
                      DamageCase{"a link to a FIFO", "fifo", "not a regular file"}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so "not JSON"
        // becomes "not_JSON". The names must also stay distinct after the replacement.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

}  // namespace
}  // namespace csrc::state_folder
