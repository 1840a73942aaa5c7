// SPDX-License-Identifier: MIT
// Search results as a terminal table, JSON lines and CSV.
#include <gtest/gtest.h>

#include "archive_report/search_csv.hpp"
#include "archive_report/search_json.hpp"
#include "archive_report/search_table.hpp"
#include "archive_report/terminal_text.hpp"
#include "sweep/display_width.hpp"

namespace csrc::testing {
namespace {

using archive::EntryId;
using archive::EntryRecord;
using archive::StoredEntry;

StoredEntry stored(std::string date, std::string region, std::string number, std::string title,
                   std::optional<std::string> url) {
    return StoredEntry{EntryId{1},
                       EntryRecord{std::move(region), "id", std::move(title), std::move(date), std::move(number),
                                   std::move(url), std::nullopt},
                       "2026-12-18T09:30:00+08:00", "2026-12-18T15:30:00+08:00"};
}

TEST(SearchCsv, AFieldIsQuotedOnlyWhenItMustBe) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""},
        {"plain", "plain"},
        {"中国证监会行政处罚决定书", "中国证监会行政处罚决定书"},
        {" spaces kept ", " spaces kept "},
        {"a,b", "\"a,b\""},
        {"某某公司，中文逗号", "某某公司，中文逗号"},
        {"say \"no\"", "\"say \"\"no\"\"\""},
        {"\"", "\"\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        {"both\r\n", "\"both\r\n\""},
        {"'; DROP TABLE x; --", "'; DROP TABLE x; --"},
    };
    for (const auto& [field, expected] : cases) {
        EXPECT_EQ(archive_report::csvField(field), expected) << field;
    }
}

TEST(SearchCsv, TheFileStartsWithTheByteOrderMarkAndEndsEachLineInCrLf) {
    const std::vector<StoredEntry> entries{
        stored("2026-03-02", "上海", "沪〔2026〕23号", "关于对\"某某\"公司，采取措施的决定",
               "https://www.csrc.gov.cn/shanghai/c1/content_1.shtml"),
        stored("", "北京", "", "没有日期\n也没有链接", std::nullopt),
    };
    EXPECT_EQ(archive_report::searchCsv(entries),
              "\xEF\xBB\xBF日期,区域,文号,标题,链接\r\n"
              "2026-03-02,上海,沪〔2026〕23号,\"关于对\"\"某某\"\"公司，采取措施的决定\","
              "https://www.csrc.gov.cn/shanghai/c1/content_1.shtml\r\n"
              ",北京,,\"没有日期\n也没有链接\",\r\n");
    EXPECT_EQ(archive_report::searchCsv({}), "\xEF\xBB\xBF日期,区域,文号,标题,链接\r\n");
}

TEST(SearchJson, ControlCharactersAreEscapedAndInvalidBytesReplaced) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"中国证监会", "\"中国证监会\""},
        {"say \"no\" \\ /", "\"say \\\"no\\\" \\\\ /\""},
        {"tab\tline\nreturn\r", "\"tab\\tline\\nreturn\\r\""},
        {"\x1B[2Jbell\x07", "\"\\u001b[2Jbell\\u0007\""},
        {std::string{"nul\0end", 7}, "\"nul\\u0000end\""},
        {"del\x7F", "\"del\\u007f\""},
        {"next\u0085line", "\"next\\u0085line\""},
        {"\u2028\u2029", "\"\\u2028\\u2029\""},
        {"bad\xFF\xC0\xAF", "\"bad\\ufffd\\ufffd\\ufffd\""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(archive_report::jsonString(text), expected) << text;
    }
}

TEST(SearchJson, OneObjectALineWithNullsForWhatIsMissing) {
    StoredEntry full = stored("2026-03-02", "上海", "沪〔2026〕23号", "标题", "https://www.csrc.gov.cn/a");
    full.record.manuscriptId = "8f2c";
    const std::vector<StoredEntry> entries{full, stored("", "北京", "", "没有日期", std::nullopt)};
    EXPECT_EQ(archive_report::searchJsonLines(entries),
              "{\"date\":\"2026-03-02\",\"region\":\"上海\",\"number\":\"沪〔2026〕23号\",\"title\":\"标题\","
              "\"url\":\"https://www.csrc.gov.cn/a\",\"manuscriptId\":\"8f2c\","
              "\"firstSeen\":\"2026-12-18T09:30:00+08:00\",\"lastSeen\":\"2026-12-18T15:30:00+08:00\"}\n"
              "{\"date\":null,\"region\":\"北京\",\"number\":null,\"title\":\"没有日期\",\"url\":null,"
              "\"manuscriptId\":null,\"firstSeen\":\"2026-12-18T09:30:00+08:00\","
              "\"lastSeen\":\"2026-12-18T15:30:00+08:00\"}\n");
}

TEST(TerminalText, NothingInATextCanActOnTheTerminal) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"中国证监会 ASCII", "中国证监会 ASCII"},
        {"\x1B[31mred\x1B[0m", "\uFFFD[31mred\uFFFD[0m"},
        {"bell\x07 del\x7F", "bell\uFFFD del\uFFFD"},
        {"a\tb\nc\r\nd", "a b c  d"},
        {"line\u2028para\u2029next\u0085", "line para next "},
        {"c1\u009B2J", "c1\uFFFD2J"},
        {"\u202Eevil\u2066", "\uFFFDevil\uFFFD"},
        {"bad\xFF", "bad\uFFFD"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(archive_report::terminalText(text), expected) << text;
    }
}

TEST(SearchTable, ColumnsFitTheWidthAndEachLinkHasALineOfItsOwn) {
    const std::vector<StoredEntry> entries{
        stored("2026-03-02", "上海", "沪〔2026〕23号", "关于对上海华信科技股份有限公司采取出具警示函措施的决定",
               "https://www.csrc.gov.cn/shanghai/c105/content_7654321.shtml"),
        stored("", "证监会总站", "", "标题\x1B[2J含控制字符", std::nullopt),
    };
    // 10 + 10 + 14 columns and three gaps leave the title 20 at a width of 60.
    EXPECT_EQ(archive_report::searchTable(entries, 60),
              "日期        区域        文号            标题\n"
              "2026-03-02  上海        沪〔2026〕23号  关于对上海华信科技…\n"
              "            https://www.csrc.gov.cn/shanghai/c105/content_7654321.shtml\n"
              "-           证监会总站                  标题\uFFFD[2J含控制字符\n");
    // Where the columns fit, no line but a link's is wider.
    for (const std::size_t width : {60U, 61U, 100U}) {
        const std::string table = archive_report::searchTable(entries, width);
        std::size_t start = 0;
        while (start < table.size()) {
            const std::size_t end = table.find('\n', start);
            const std::string line = table.substr(start, end - start);
            if (!line.starts_with(" ")) {
                EXPECT_LE(sweep::displayWidth(line), width) << line;
            }
            start = end + 1;
        }
    }
    EXPECT_EQ(archive_report::searchTable({}, 80), "日期  区域  文号  标题\n");
}

}  // namespace
}  // namespace csrc::testing
