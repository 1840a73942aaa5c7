// SPDX-License-Identifier: MIT
// Search over titles and 文号: through the full-text index from three
// characters, by a scan below, with the filters, newest first, and with
// texts that are SQL or full-text syntax matching only as text.
#include <gtest/gtest.h>

#include "archive_testing.hpp"

namespace csrc::testing {
namespace {

using archive::Archive;
using archive::Failure;
using archive::SearchQuery;
using archive::StoredEntry;
using archive::WriteTransaction;

// Upserted in this order, a minute apart: 9 is first seen after 1, on the same date.
const std::vector<archive::EntryRecord> entries{
    entry("上海", "1", "关于对上海华信科技股份有限公司采取出具警示函措施的决定", "2026-03-02", "沪〔2026〕23号"),
    entry("北京", "2", "中国证监会北京监管局行政处罚决定书（王志强）", "2025-11-20", "〔2025〕7号"),
    entry("证监会总站", "3", "中国证监会行政处罚决定书（华信科技、李明等5名责任人员）", "2024-06-01", "〔2024〕66号"),
    entry("广东", "4", "市场禁入决定书（张志强）", "2023-01-15", "〔2023〕3号"),
    entry("上海", "5", "测试'; DROP TABLE entries; --", "2022-05-05"),
    entry("北京", "6", "标题含\"引号\"与 NEAR(甲 乙) 以及 * 号", "2021-01-01"),
    entry("深圳", "7", "罚没款 5% 与 a_b\\c 的说明", "2020-02-02"),
    entry("上海", "8", "没有日期的条目", ""),
    entry("上海", "9", "关于对上海天元药业有限公司采取责令改正措施的决定", "2026-03-02", "沪〔2026〕24号"),
};

// Each test gets its own folder and an archive with the nine entries already committed, so a test
// may edit an entry without changing what the others find.
class ArchiveSearch : public ::testing::Test {
protected:
    ArchiveSearch() : archive_{openArchive(folder_.file("archive.sqlite3"))} {
        inTransaction(archive_, [&](WriteTransaction& transaction) {
            int minute = 0;
            for (const archive::EntryRecord& record : entries) {
                // Starting at 10 keeps the minutes at two digits without padding: the first entry
                // gets 09:10 and the ninth 09:18.
                const std::string at = "2026-12-18T09:" + std::to_string(10 + minute++) + ":00+08:00";
                // The result is not needed, but valueOf throws on a failure, so a bad setup fails
                // the test at once instead of leaving an entry out.
                valueOf(archive_.upsertEntry(transaction, record, at));
            }
        });
    }

    // Keeps the order the archive returned, so comparing with a list of identities checks the
    // sorting as well as the matches.
    std::vector<std::string> found(const SearchQuery& query) {
        std::vector<std::string> identities;
        for (const StoredEntry& stored : valueOf(archive_.search(query))) {
            identities.push_back(stored.record.identity);
        }
        return identities;
    }

    // Must stay declared before archive_: the folder has to exist when the archive is opened in
    // it, and as members are destroyed in reverse, the archive goes before its folder is removed.
    TemporaryFolder folder_;
    Archive archive_;
};

// A query by text alone. The members after the text are the regions, the first date, the last date
// and the limit; left empty, they filter nothing.
SearchQuery text(std::string words) { return SearchQuery{std::move(words), {}, {}, {}, std::nullopt}; }

struct Case {
    const char* name;
    SearchQuery query;
    std::vector<std::string> expected;
};

// The length that chooses between index and scan is counted in characters, not bytes: two Chinese
// characters are six bytes in UTF-8 and still go to the scan.
TEST_F(ArchiveSearch, FindsByTextAndFiltersNewestFirst) {
    // Entries 9 and 1 share the date 2026-03-02, and 9 comes first because it was first seen at
    // 09:18 and 1 at 09:10. Entry 8 has no date, so it comes last and drops out as soon as either
    // date limit is set. A region the archive does not know must give nothing, not be ignored as a
    // filter.
    const std::vector<Case> cases{
        {"everything, by date, then by first seen, undated last",
         text(""),
         {"9", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {"a substring of a Chinese title", text("华信科技"), {"1", "3"}},
        {"three characters", text("华信科"), {"1", "3"}},
        {"a 文号", text("〔2024〕66号"), {"3"}},
        {"the start of a 文号", text("沪〔2026〕"), {"9", "1"}},
        {"two characters, by the scan", text("志强"), {"2", "4"}},
        {"one character", text("罚"), {"2", "3", "7"}},
        {"the spaces at its ends do not count", text("\u3000华信科 "), {"1", "3"}},
        {"nothing", text("康美药业"), {}},
        {"a region", {"志强", {"北京"}, {}, {}, std::nullopt}, {"2"}},
        {"two regions", {"", {"上海", "深圳"}, {}, {}, std::nullopt}, {"9", "1", "5", "7", "8"}},
        {"a region the archive does not know", {"", {"西藏"}, {}, {}, std::nullopt}, {}},
        {"from and to, inclusive", {"", {}, "2023-01-15", "2025-11-20", std::nullopt}, {"2", "3", "4"}},
        {"from alone leaves the undated out",
         {"", {}, "2021-01-01", {}, std::nullopt},
         {"9", "1", "2", "3", "4", "5", "6"}},
        {"to alone leaves the undated out", {"", {}, {}, "2021-01-01", std::nullopt}, {"6", "7"}},
        {"text, regions and a date",
         {"决定书", {"北京", "证监会总站", "广东"}, "2024-01-01", {}, std::nullopt},
         {"2", "3"}},
        {"the newest few", {"", {}, {}, {}, 3}, {"9", "1", "2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(found(c.query), c.expected) << c.name;
    }
}

TEST_F(ArchiveSearch, SqlAndFullTextSyntaxMatchOnlyAsText) {
    // Several of these would find other entries if their syntax took effect: the OR condition
    // would match everything, a lone % or _ in a LIKE pattern would match any title, and a%b would
    // match the a_b of entry 7. Letter case is still ignored, so near finds NEAR.
    const std::vector<Case> cases{
        {"a quote and a statement", text("'; DROP TABLE"), {"5"}},
        {"a statement", text("DROP TABLE entries"), {"5"}},
        {"a condition", text("' OR '1'='1"), {}},
        {"double quotes", text("\"引号\""), {"6"}},
        {"one double quote, by the scan", text("\""), {"6"}},
        {"NEAR", text("NEAR(甲"), {"6"}},
        {"NEAR in another case", text("near(甲 乙)"), {"6"}},
        {"a column filter", text("title:罚"), {}},
        {"a prefix star", text("*"), {"6"}},
        {"a star with more", text("* 号"), {"6"}},
        {"a bare OR", text("甲 OR 乙"), {}},
        {"a percent sign, by the scan", text("%"), {"7"}},
        {"an underscore, by the scan", text("_"), {"7"}},
        {"a percent sign after a digit", text("5%"), {"7"}},
        {"an underscore between letters", text("a_b"), {"7"}},
        {"a percent sign where an underscore is", text("a%b"), {}},
        {"the escape character, by the scan", text("\\"), {"7"}},
        {"the escape character between letters", text("b\\c"), {"7"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(found(c.query), c.expected) << c.name;
    }
    // Had one of the statements been run as SQL, the table would be gone or shorter by now.
    EXPECT_EQ(valueOf(archive_.count({})), entries.size());
}

TEST_F(ArchiveSearch, CountsWhatASearchFindsWithoutItsLimit) {
    EXPECT_EQ(valueOf(archive_.count(text(""))), entries.size());
    // Entries 2 and 4 both match, so the count is 2 although the limit would let a search return
    // one.
    EXPECT_EQ(valueOf(archive_.count({"志强", {}, {}, {}, 1})), 2U);
    // Four entries are from this region, but 5 is dated 2022 and 8 has no date, which leaves 1 and
    // 9.
    EXPECT_EQ(valueOf(archive_.count({"决定", {"上海"}, "2026-01-01", "2026-12-31", std::nullopt})), 2U);
}

TEST_F(ArchiveSearch, MalformedFiltersAreRefused) {
    // A date without its leading zeros, a word in place of a date, and a text with a NUL inside.
    // The length 10 is given because a plain literal would end at the NUL: six bytes, the NUL,
    // then three more.
    for (const SearchQuery& query :
         {SearchQuery{"", {}, "2026-1-1", {}, std::nullopt}, SearchQuery{"", {}, {}, "明天", std::nullopt},
          SearchQuery{std::string{"华信\0科", 10}, {}, {}, {}, std::nullopt}}) {
        // Search and count are asked alike, so a filter refused by one cannot be passed over by
        // the other.
        EXPECT_EQ(failureOf(archive_.search(query)).kind, Failure::Kind::invalid);
        EXPECT_EQ(failureOf(archive_.count(query)).kind, Failure::Kind::invalid);
    }
}

TEST_F(ArchiveSearch, AnEditedTitleIsFoundByItsNewTextOnly) {
    inTransaction(archive_, [&](WriteTransaction& transaction) {
        // Region and identity are those of entry 4, so this changes its title instead of adding a
        // tenth entry.
        valueOf(archive_.upsertEntry(transaction, entry("广东", "4", "市场禁入决定书（张伟）", "2023-01-15"),
                                     "2026-12-19T09:00:00+08:00"));
    });
    // The old text is tried on both paths: three characters through the index, then two by the
    // scan, where entry 2 still matches and 4 no longer does.
    EXPECT_EQ(found(text("张志强")), std::vector<std::string>{});
    EXPECT_EQ(found(text("志强")), std::vector<std::string>{"2"});
    EXPECT_EQ(found(text("张伟")), std::vector<std::string>{"4"});
    // With its brackets the new text is four characters long and goes through the index, which
    // must therefore have been given the new title.
    EXPECT_EQ(found(text("（张伟）")), std::vector<std::string>{"4"});
}

}  // namespace
}  // namespace csrc::testing
