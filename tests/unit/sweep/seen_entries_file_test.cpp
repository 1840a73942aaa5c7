// SPDX-License-Identifier: MIT
#include "sweep/seen_entries_file.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <variant>

namespace csrc::sweep {
namespace {

// Checks the text form of the record of seen entries: seenRecordText writes it, and
// parseSeenRecord gives back either the record or the reason why it cannot be read. The sample
// gathers the awkward contents, such as quotes and a line break in a title, a region without
// entries, entries without a link and pending entries, and must survive the way out and back
// unchanged. The damaged texts are built by hand around one good entry. A fault in any of them
// makes the whole text unreadable, so no part of a damaged record is used.
SeenRecord sample() {
    SeenRecord record;
    SeenEntries& seen = record.regions;
    seen["上海"] =
        SeenRegion{"2026-12-01T09:30:00+08:00",
                   {SeenEntry{"https://www.csrc.gov.cn/shanghai/c1/content_2.shtml", "关于\"某\"公司的决定\n（更正）",
                              "2026-12-18", "2026-12-18T09:30:02+08:00", "2026-12-18T09:30:02+08:00"},
                    SeenEntry{"https://www.csrc.gov.cn/shanghai/c1/content_1.shtml", "沪〔2026〕1号", "2026-11-02",
                              "2026-12-01T09:30:00+08:00", "2026-12-18T09:30:02+08:00"}}};
    seen["证监会总站"] = SeenRegion{"2026-12-01T09:30:00+08:00", {}};
    // An entry without a link is known by its identity instead, here the title, the date and an
    // empty last part, with the byte 1F after the first two. The literal is split after \x1f
    // because a hex escape takes every hex digit that follows and would swallow the 2026.
    seen["北京"] = SeenRegion{
        "2026-12-01T09:30:00+08:00",
        {SeenEntry{std::nullopt, "无链接的决定", "2026-12-17", "2026-12-18T09:30:02+08:00", "2026-12-18T09:30:02+08:00",
                   "entry:无链接的决定\x1f"
                   "2026-12-17\x1f"}}};
    // Pending entries are filed under the name of the channel that is still owed them, apart from
    // the regions, and each names its region itself.
    record.pending["notification"] = {
        PendingEntry{"上海",
                     check::ListEntry{"2026-12-18", "新决定", "https://www.csrc.gov.cn/s/3.shtml", "沪〔2026〕3号"},
                     "2026-12-18T09:30:02+08:00"},
        PendingEntry{"北京", check::ListEntry{"2026-12-17", "无链接的决定", std::nullopt, ""},
                     "2026-12-18T09:30:02+08:00"}};
    return record;
}

TEST(SeenEntriesFile, ReadsBackWhatItWroteItsPendingEntriesToo) {
    const core::Text text = seenRecordText(sample());
    EXPECT_TRUE(text.ends_with("}\n"));
    const auto parsed = parseSeenRecord(text);
    // The reason is fetched only if the assertion fails; on a readable record std::get would
    // throw.
    ASSERT_TRUE(std::holds_alternative<SeenRecord>(parsed)) << std::get<UnreadableSeenEntries>(parsed).why;
    // Compares the records as a whole, so a field that is written but not read back shows up here.
    EXPECT_EQ(std::get<SeenRecord>(parsed), sample());
}

TEST(SeenEntriesFile, WritesAnEmptyRecordAsReadableAndReadsAFileWithoutPendingEntries) {
    const auto parsed = parseSeenRecord(seenRecordText({}));
    ASSERT_TRUE(std::holds_alternative<SeenRecord>(parsed));
    EXPECT_EQ(std::get<SeenRecord>(parsed), SeenRecord{});
    // A text without "pending" is read as one with nothing owed. The regions have no such
    // allowance: leaving them out counts as damage, as the cases below show.
    const auto older = parseSeenRecord(R"({"format":1,"regions":{}})");
    ASSERT_TRUE(std::holds_alternative<SeenRecord>(older));
    EXPECT_TRUE(std::get<SeenRecord>(older).pending.empty());
}

TEST(SeenEntriesFile, ReplacesTextThatIsNotUtf8RatherThanFailing) {
    SeenRecord record = sample();
    // The byte FF occurs nowhere in UTF-8, so the writer has to replace it for the text to be
    // valid JSON.
    record.regions["上海"].entries[0].title = "bad \xff byte";
    const auto parsed = parseSeenRecord(seenRecordText(record));
    ASSERT_TRUE(std::holds_alternative<SeenRecord>(parsed));
    // EF BF BD is the replacement character U+FFFD in UTF-8. The rest of the title stays as it
    // was.
    EXPECT_EQ(std::get<SeenRecord>(parsed).regions.at("上海").entries[0].title, "bad \xEF\xBF\xBD byte");
}

struct DamagedCase {
    const char* what;
    core::Text text;
    // A part of the reason that must appear in it, enough to show that the right fault was found
    // and not just any.
    std::string_view whyNames;
};

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.what; }

class DamagedSeenEntriesTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedSeenEntriesTest, IsUnreadableAsAWholeAndSaysWhy) {
    const auto parsed = parseSeenRecord(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<UnreadableSeenEntries>(parsed));
    const core::Text& why = std::get<UnreadableSeenEntries>(parsed).why;
    EXPECT_NE(why.find(GetParam().whyNames), core::Text::npos) << why;
    // The reason must fit on one line, also when it comes from the JSON parser.
    EXPECT_EQ(why.find('\n'), core::Text::npos) << why;
}

// A complete and valid entry, so that each case made from it has just the one fault it is meant to
// show.
const core::Text entry =
    R"({"url":"https://x/1","title":"t","date":"2026-12-18","firstSeen":"2026-12-18T09:30:02+08:00",)"
    R"("lastSeen":"2026-12-18T09:30:02+08:00"})";

// The text is pasted in as it is, so it may be broken or hold several entries, as in the case that
// adds ",{}" to a good one.
core::Text withEntry(const core::Text& oneEntry) {
    return R"({"format":1,"regions":{"上海":{"firstRun":"2026-12-18T09:30:02+08:00","entries":[)" + oneEntry + "]}}}";
}

// 4294967297 is 2 to the power of 32 plus 1: cut to 32 bits it would become 1, the format that is
// accepted, so the number must be judged at full width. The reasons name the place by counting
// from zero, so a fault in the second entry is told as entries[1], and the good first entry does
// not rescue the text. The last case puts a bad byte in place of the title t: when reading, such a
// byte is an error and is not replaced as it is when writing.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedSeenEntriesTest,
    ::testing::Values(
        DamagedCase{"empty", "", "parse error"}, DamagedCase{"not JSON", "seen: 3", "parse error"},
        DamagedCase{"cut short", withEntry(entry).substr(0, 80), "parse error"},
        DamagedCase{"two documents", withEntry(entry) + withEntry(entry), "parse error"},
        DamagedCase{"not an object", "[1,2]", "not a JSON object"},
        DamagedCase{"no format", R"({"regions":{}})", "\"format\""},
        DamagedCase{"another format", R"({"format":2,"regions":{}})", "format is 2"},
        DamagedCase{"a format past the integers", R"({"format":4294967297,"regions":{}})", "format is 4294967297"},
        DamagedCase{"a negative format", R"({"format":-1,"regions":{}})", "format is -1"},
        DamagedCase{"pending entries a list", R"({"format":1,"regions":{},"pending":[]})",
                    "\"pending\" is not an object"},
        DamagedCase{"a pending entry without its region",
                    R"({"format":1,"regions":{},"pending":{"command":[{"url":null,"title":"t","date":"",)"
                    R"("number":"","since":"2026-12-18"}]}})",
                    "pending.command[0] has no \"region\""},
        DamagedCase{
            "an entry without a link and without its identity",
            withEntry(R"({"url":null,"title":"t","date":"d","firstSeen":"2026-12-18","lastSeen":"2026-12-18"})"),
            "has no \"identity\""},
        DamagedCase{"no regions", R"({"format":1})", "\"regions\""},
        DamagedCase{"regions a list", R"({"format":1,"regions":[]})", "\"regions\" is not an object"},
        DamagedCase{"a region a list", R"({"format":1,"regions":{"上海":[]}})", "region 上海 is not an object"},
        DamagedCase{"a region without entries", R"({"format":1,"regions":{"上海":{"firstRun":"2026-12-18"}}})",
                    "\"entries\""},
        DamagedCase{"an entry without a link",
                    withEntry(R"({"title":"t","date":"d","firstSeen":"2026-12-18","lastSeen":"2026-12-18"})"),
                    "entries[0] has no \"url\""},
        DamagedCase{"an empty link",
                    withEntry(R"({"url":"","title":"t","date":"d","firstSeen":"2026-12-18","lastSeen":"2026-12-18"})"),
                    "url is empty"},
        DamagedCase{"a title that is a number",
                    withEntry(R"({"url":"u","title":7,"date":"d","firstSeen":"2026-12-18","lastSeen":"2026-12-18"})"),
                    "title is not a string"},
        DamagedCase{"a time that is no date",
                    withEntry(R"({"url":"u","title":"t","date":"d","firstSeen":"soon","lastSeen":"2026-12-18"})"),
                    "\"soon\""},
        DamagedCase{"the second entry damaged", withEntry(entry + ",{}"), "entries[1] has no \"url\""},
        DamagedCase{"not UTF-8", withEntry(entry).replace(withEntry(entry).find("\"t\""), 3, "\"\xff\""),
                    "parse error"}));

}  // namespace
}  // namespace csrc::sweep
