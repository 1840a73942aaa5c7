// SPDX-License-Identifier: MIT
// Search results as a terminal table, JSON lines and CSV.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

#include "archive_report/party_names.hpp"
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

using archive_report::FoundEntry;

// The parameters follow the order of the output's columns, not that of EntryRecord. Most of them
// are plain strings, so a swapped pair would still compile. The id, the identity and the two times
// are the same for every entry made here, and the JSON expectations rely on those times.
FoundEntry stored(std::string date, std::string region, std::string number, std::string title,
                  std::optional<std::string> url) {
    return FoundEntry{StoredEntry{EntryId{1},
                                  EntryRecord{std::move(region), "id", std::move(title), std::move(date),
                                              std::move(number), std::move(url), std::nullopt},
                                  "2026-12-18T09:30:00+08:00", "2026-12-18T15:30:00+08:00"},
                      std::nullopt};
}

// A decision read from a text, with its totals passed as decimal strings so that no digit is lost
// on the way. An empty optional stands for a total that was not read, which is different from
// zero.
sweep::EntryDecision decided(std::vector<std::string> names, std::optional<std::string> fine,
                             std::optional<std::string> confiscation = std::nullopt) {
    sweep::EntryDecision decision;
    decision.hasText = true;
    for (std::string& name : names) {
        // The false comes out as the kind "company" in the JSON expected below; the party has
        // neither a role nor measures.
        decision.parties.push_back(sweep::DecisionParty{std::move(name), false, {}, std::nullopt});
    }
    decision.fine = std::move(fine);
    decision.confiscation = std::move(confiscation);
    return decision;
}

// Takes the entry by value and returns it, so it can be wrapped around stored() inside a list of
// entries.
FoundEntry withDecision(FoundEntry found, sweep::EntryDecision decision) {
    found.decision = std::move(decision);
    return found;
}

TEST(SearchCsv, AFieldIsQuotedOnlyWhenItMustBe) {
    // An ASCII comma, a double quote, a carriage return or a line feed calls for quotes; spaces at
    // the ends, a single quote and the Chinese comma do not. Inside the quotes a double quote is
    // doubled, so a field of one such character becomes four: the opening one, the pair and the
    // closing one.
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
    // The first entry's party name holds a comma, so the joined cell has to be quoted as a whole.
    // The second entry lacks everything that may be missing and has a line break in its title.
    const std::vector<FoundEntry> entries{
        withDecision(stored("2026-03-02", "上海", "沪〔2026〕23号", "关于对\"某某\"公司，采取措施的决定",
                            "https://www.csrc.gov.cn/shanghai/c1/content_1.shtml"),
                     decided({"某某,公司", "张三"}, "600000", "41412.79")),
        stored("", "北京", "", "没有日期\n也没有链接", std::nullopt),
    };
    // The mark at the start lets spreadsheet programs recognise UTF-8. The line feed inside the
    // title stays as it is, since only the ends of rows are CR LF. The second row still has all
    // eight fields: the four commas after its title stand for no parties, no fine, no confiscation
    // and no link.
    EXPECT_EQ(
        archive_report::searchCsv(entries),
        "\xEF\xBB\xBF日期,区域,文号,标题,当事人,罚款（元）,没收（元）,链接\r\n"
        "2026-03-02,上海,沪〔2026〕23号,\"关于对\"\"某某\"\"公司，采取措施的决定\",\"某某,公司、张三\",600000,41412.79,"
        "https://www.csrc.gov.cn/shanghai/c1/content_1.shtml\r\n"
        ",北京,,\"没有日期\n也没有链接\",,,,\r\n");
    // Without entries the mark and the heading are still written, so the file remains a valid
    // table.
    EXPECT_EQ(archive_report::searchCsv({}), "\xEF\xBB\xBF日期,区域,文号,标题,当事人,罚款（元）,没收（元）,链接\r\n");
}

TEST(SearchJson, OneObjectALineWithNullsForWhatIsMissing) {
    FoundEntry full = stored("2026-03-02", "上海", "沪〔2026〕23号", "标题", "https://www.csrc.gov.cn/a");
    // Set afterwards because stored() has no parameter for it and leaves it empty, which the
    // second entry shows as null.
    full.entry.record.manuscriptId = "8f2c";
    const std::vector<FoundEntry> entries{full, stored("", "北京", "", "没有日期", std::nullopt)};
    // Neither entry has a decision, so both lines end alike. Here parties, measures and
    // attachments are null, while a decision that was read but names none gives empty lists.
    const std::string unread =
        ",\"parties\":null,\"fine\":null,\"confiscation\":null,\"measures\":null,\"decisionDate\":null,"
        "\"attachments\":null}\n";
    // The missing date and number are empty strings in the record and must come out as null. The
    // text is compared exactly, so the order of the members is checked too.
    EXPECT_EQ(archive_report::searchJsonLines(entries),
              "{\"date\":\"2026-03-02\",\"region\":\"上海\",\"number\":\"沪〔2026〕23号\",\"title\":\"标题\","
              "\"url\":\"https://www.csrc.gov.cn/a\",\"manuscriptId\":\"8f2c\","
              "\"firstSeen\":\"2026-12-18T09:30:00+08:00\",\"lastSeen\":\"2026-12-18T15:30:00+08:00\"" +
                  unread +
                  "{\"date\":null,\"region\":\"北京\",\"number\":null,\"title\":\"没有日期\",\"url\":null,"
                  "\"manuscriptId\":null,\"firstSeen\":\"2026-12-18T09:30:00+08:00\","
                  "\"lastSeen\":\"2026-12-18T15:30:00+08:00\"" +
                  unread);
}

TEST(TerminalText, NothingInATextCanActOnTheTerminal) {
    // Line breaks and tabs become one space each, so CR LF gives two. Other control characters,
    // the marks that change text direction and bytes that are not UTF-8 become U+FFFD. What
    // follows an escape character stays as ordinary text, harmless without it. U+009B is covered
    // because some terminals take it alone for an escape and a bracket.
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
    // The first title is cut at nine characters: they take 18 columns and the ellipsis one, and a
    // tenth would make 21 where there are 20. The second entry's escape characters are replaced
    // before widths are measured, so its parties take 14 columns. Its missing date shows as a
    // dash, its missing number as blanks, and it gets no link line.
    const std::vector<FoundEntry> entries{
        stored("2026-03-02", "上海", "沪〔2026〕23号", "关于对上海华信科技股份有限公司采取出具警示函措施的决定",
               "https://www.csrc.gov.cn/shanghai/c105/content_7654321.shtml"),
        withDecision(stored("", "证监会总站", "", "标题\x1B[2J含控制字符", std::nullopt),
                     decided({"甲某\x1B[2J", "乙某"}, "600000", "41412.79")),
    };
    // 10 + 10 + 14 columns, 当事人 as wide as its widest cell (14), the totals as their headings (10 each), and
    // six gaps leave the title 20 at a width of 100.
    EXPECT_EQ(archive_report::searchTable(entries, 100),
              "日期        区域        文号            标题                  当事人          罚款（元）  没收（元）\n"
              "2026-03-02  上海        沪〔2026〕23号  关于对上海华信科技…\n"
              "            https://www.csrc.gov.cn/shanghai/c105/content_7654321.shtml\n"
              "-           证监会总站                  标题\uFFFD[2J含控制字符    甲某\uFFFD[2J、乙某      600000    "
              "41412.79\n");
    // Where the columns fit, no line but a link's is wider.
    for (const std::size_t width : {100U, 101U, 160U}) {
        const std::string table = archive_report::searchTable(entries, width);
        std::size_t start = 0;
        while (start < table.size()) {
            // The walk relies on the last line ending in a line feed as well, as the exact
            // comparison above shows it does.
            const std::size_t end = table.find('\n', start);
            const std::string line = table.substr(start, end - start);
            // A link's line starts with its indent, while the heading starts with a word and a row
            // with its date or a dash, so the first character tells them apart.
            if (!line.starts_with(" ")) {
                // Measured in terminal columns, since a Chinese character takes two columns but
                // three bytes.
                EXPECT_LE(sweep::displayWidth(line), width) << line;
            }
            start = end + 1;
        }
    }
    // With no rows the columns shrink to their headings instead of filling the 80 columns.
    EXPECT_EQ(archive_report::searchTable({}, 80), "日期  区域  文号  标题  当事人  罚款（元）  没收（元）\n");
}

struct PartiesCase {
    const char* what;
    std::vector<std::string> names;
    std::size_t width;
    std::string shown;
};

// GoogleTest finds this by the type's namespace and prints the case's description when one fails,
// in place of the raw bytes of the struct.
void PrintTo(const PartiesCase& c, std::ostream* out) { *out << c.what; }

class PartiesInACell : public ::testing::TestWithParam<PartiesCase> {};

TEST_P(PartiesInACell, NameTheFirstPartiesThatFitAndHowManyThereAreInAll) {
    EXPECT_EQ(archive_report::namesWithin(GetParam().names, GetParam().width), GetParam().shown);
    // The limit is at least one column, so a width of 0 would still leave room for a single narrow
    // mark.
    EXPECT_LE(sweep::displayWidth(archive_report::namesWithin(GetParam().names, GetParam().width)),
              std::max<std::size_t>(GetParam().width, 1));
}

// All three names take 16 + 2 + 4 + 2 + 6 = 30 columns and just fit. At 29 the first two take 22
// and the count 7, exactly 29. At 24 the first name and the count take 23. At 20 the long name is
// cut to six characters: 12, one for the ellipsis and 7 for the count. A single name gets no
// count, and the number given is that of all parties, not of those left out.
INSTANTIATE_TEST_SUITE_P(
    Names, PartiesInACell,
    ::testing::Values(
        PartiesCase{
            "every name when they fit", {"某某股份有限公司", "张三", "李四五"}, 30, "某某股份有限公司、张三、李四五"},
        PartiesCase{"the first that fit and the count",
                    {"某某股份有限公司", "张三", "李四五"},
                    29,
                    "某某股份有限公司、张三等 3 人"},
        PartiesCase{"the first alone", {"某某股份有限公司", "张三", "李四五"}, 24, "某某股份有限公司等 3 人"},
        PartiesCase{"the first shortened", {"澄川智造科技股份有限公司", "韩某卓"}, 20, "澄川智造科技…等 2 人"},
        PartiesCase{"one name too long", {"澄川智造科技股份有限公司"}, 20, "澄川智造科技股份有…"},
        PartiesCase{"no party", {}, 20, ""}));

// One decision with what both formats must make of it, so the CSV and the JSON cannot drift apart
// unnoticed.
struct ColumnsCase {
    const char* what;
    std::optional<sweep::EntryDecision> decision;
    std::vector<std::string> csv;  // 当事人, 罚款（元）, 没收（元）
    std::string json;              // the decision's members, as they end the line
};

void PrintTo(const ColumnsCase& c, std::ostream* out) { *out << c.what; }

class DecisionColumns : public ::testing::TestWithParam<ColumnsCase> {};

// The CSV's fields between the title's and the link's, for an entry whose fields hold no comma.
std::vector<std::string> decisionFields(const std::string& csv) {
    // Skips the heading, whose line ends at the first CR LF.
    const std::size_t start = csv.find("\r\n") + 2;
    std::vector<std::string> fields;
    std::istringstream row{csv.substr(start, csv.find("\r\n", start) - start)};
    // Splits at every comma and knows nothing of quotes. Two commas in a row give an empty field,
    // so missing values keep their places.
    for (std::string field; std::getline(row, field, ',');) {
        fields.push_back(field);
    }
    // Date, region, number and title are fields 0 to 3, so 4 to 6 are the parties and the two
    // totals. The link after them keeps an empty confiscation from being the last field, which
    // getline would not return.
    return std::vector<std::string>(fields.begin() + 4, fields.begin() + 7);
}

TEST_P(DecisionColumns, GiveThePartiesAndTheTotalsExactlyAsKept) {
    FoundEntry found = stored("2026-03-02", "上海", "沪〔2026〕23号", "标题", "https://www.csrc.gov.cn/a");
    found.decision = GetParam().decision;
    EXPECT_EQ(decisionFields(archive_report::searchCsv(std::vector<FoundEntry>{found})), GetParam().csv);
    const std::string line = archive_report::searchJsonLine(found);
    // The start of the line is the same in all cases, so its end is enough. The expected text
    // closes with the brace: a single line comes without the line feed that searchJsonLines adds.
    EXPECT_TRUE(line.ends_with(GetParam().json)) << line;
    // By default the parser throws on text that is not JSON, and that fails the test too. This
    // guards the amounts and names written into the line.
    EXPECT_FALSE(nlohmann::json::parse(line).is_discarded());
}

// No decision and a decision without totals look alike in the CSV's totals but differ in the JSON,
// null against an empty list of measures. The large amount has 19 digits, more than a double can
// hold, so it must be written digit for digit from its string. The control character stays as it
// is in the CSV and is escaped in the JSON.
INSTANTIATE_TEST_SUITE_P(
    Decisions, DecisionColumns,
    ::testing::Values(
        ColumnsCase{"no decision read",
                    std::nullopt,
                    {"", "", ""},
                    ",\"parties\":null,\"fine\":null,\"confiscation\":null,\"measures\":null,\"decisionDate\":null,"
                    "\"attachments\":null}"},
        ColumnsCase{"a decision whose totals were not read",
                    decided({"某某股份有限公司"}, std::nullopt),
                    {"某某股份有限公司", "", ""},
                    ",\"parties\":[{\"name\":\"某某股份有限公司\",\"kind\":\"company\",\"role\":null,\"measures\":[]}],"
                    "\"fine\":null,\"confiscation\":null,\"measures\":[],\"decisionDate\":null,\"attachments\":[]}"},
        ColumnsCase{"parties in the order of the text, amounts too large for a floating-point value",
                    decided({"乙某", "甲某"}, "92233720368547758.07", "0.5"),
                    {"乙某、甲某", "92233720368547758.07", "0.5"},
                    "\"fine\":92233720368547758.07,\"confiscation\":0.5,\"measures\":[],\"decisionDate\":null,"
                    "\"attachments\":[]}"},
        ColumnsCase{"a decision in an attachment alone",
                    [] {
                        // Built by hand because decided() marks its decision as having a text, and
                        // this one has nothing but an attachment. The lambda is called on the spot
                        // to give the value.
                        sweep::EntryDecision attachment;
                        attachment.attachments = {sweep::DecisionAttachment{"决定书.pdf", "https://x/a.pdf"}};
                        return attachment;
                    }(),
                    {"", "", ""},
                    ",\"parties\":[],\"fine\":null,\"confiscation\":null,\"measures\":[],\"decisionDate\":null,"
                    "\"attachments\":[{\"name\":\"决定书.pdf\",\"url\":\"https://x/a.pdf\"}]}"},
        ColumnsCase{"a control character in a party's name",
                    decided({"甲\u009B某"}, "1"),
                    {"甲\u009B某", "1", ""},
                    ",\"parties\":[{\"name\":\"甲\\u009b某\",\"kind\":\"company\",\"role\":null,\"measures\":[]}],"
                    "\"fine\":1,\"confiscation\":null,\"measures\":[],\"decisionDate\":null,\"attachments\":[]}"}));

}  // namespace
}  // namespace csrc::testing
