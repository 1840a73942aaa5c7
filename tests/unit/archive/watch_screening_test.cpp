// SPDX-License-Identifier: MIT
// The archive screened against a watch list (--search '' --watch FILE): which
// entries each name finds over a real archive file, the run's forms and exit
// statuses, and the lists it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "archive_report/archived_decision.hpp"
#include "archive_report/measures_wording.hpp"
#include "archive_report/search_csv.hpp"
#include "archive_report/search_run.hpp"
#include "archive_report/watch_file.hpp"
#include "archive_report/watch_screening.hpp"
#include "archive_testing.hpp"
#include "core/user_texts.hpp"
#include "sweep/sweep_options.hpp"

namespace csrc::testing {
namespace {

using archive::DetailMeasure;
using archive::DetailParty;
using archive::EntryRecord;
using archive::StoredEntry;

// Upserted in this order; the search lists them newest first by date.
const std::vector<EntryRecord> entries{
    entry("上海", "1", "关于对星河远航科技股份有限公司采取出具警示函措施的决定", "2026-03-02", "沪〔2026〕23号"),
    entry("北京", "2", "行政处罚决定书（星河（上海）实业有限公司）", "2025-11-20", "京〔2025〕7号"),
    entry("证监会总站", "3", "中国证监会行政处罚决定书（陆明远、付某庆等3名责任人员）", "2024-06-01", "〔2024〕66号"),
    entry("广东", "4", "市场禁入决定书（付晓庆）", "2023-01-15", "〔2023〕3号"),
    entry("深圳", "5", "行政处罚决定书（ＡＢＣ 投资 管理有限公司）", ""),
    entry("证监会总站", "6", "中国证监会行政处罚决定书〔2026〕57号", "2026-11-03", "〔2026〕57号"),
    entry("上海", "7", "行政处罚决定书（韩立言）", "2026-12-01", "沪〔2026〕41号"),
    entry("浙江", "8", "行政处罚决定书", "2026-06-15", "浙〔2026〕8号"),
};

// An empty pair of braces passed for the amount or the ban makes it nullopt, as in
// measure("marketBan", {}, "lifetime"). Amounts are decimal text in yuan: "1100000" is later
// worded as 110 万元.
DetailMeasure measure(std::string kind, std::optional<std::string> amount = std::nullopt,
                      std::optional<std::string> ban = std::nullopt) {
    return DetailMeasure{std::move(kind), std::move(amount), std::move(ban)};
}

DetailParty party(std::string name, std::optional<std::string> role, std::vector<DetailMeasure> measures) {
    // Read from the name before the next line moves the name away. A name that ends in 公司 makes a
    // company, and any other a person.
    const std::string kind = name.ends_with("公司") ? "company" : "person";
    return DetailParty{std::move(name), kind, std::move(measures), std::move(role), std::nullopt, std::nullopt};
}

// The decisions read behind some of the entries, by identity.
const std::vector<std::pair<std::string, archive::EntryDetails>>& decisionsRead() {
    // Built on the first call and kept until the program ends, so the reference returned stays
    // good for every caller.
    static const std::vector<std::pair<std::string, archive::EntryDetails>> read = [] {
        // The second argument holds measures that belong to the decision as a whole. It is left
        // empty where the parties carry their own, as in all decisions here but that of entry 8.
        const auto decision = [](std::vector<DetailParty> parties, std::vector<DetailMeasure> own = {}) {
            archive::EntryDetails details;
            details.text = "正文";
            details.parties = std::move(parties);
            details.measures = std::move(own);
            details.attempts = 1;
            details.lastAttempt = "2026-12-18T12:00:00+08:00";
            return details;
        };
        // Entries 1, 2, 4 and 5 have no decision here, so a watched name can find them by their
        // titles alone.
        return std::vector<std::pair<std::string, archive::EntryDetails>>{
            {"3", decision({party("陆明远", "星河远航科技股份有限公司董事长", {measure("marketBan", {}, "lifetime")}),
                            party("付某庆", std::nullopt, {measure("marketBan", {}, "10")})})},
            {"6",
             decision({party("青禾实业集团有限公司", std::nullopt, {measure("warning"), measure("fine", "1100000")}),
                       party("韩立言", "青禾集团董事长", {measure("warning"), measure("fine", "900000")}),
                       party("周望舒", "青禾集团财务总监", {measure("warning"), measure("fine", "1000000")})})},
            // One person in two roles, and named by the title too.
            {"7", decision({party("韩立言", "青禾集团董事长", {measure("warning")}),
                            party("韩立言", "青禾集团实际控制人", {measure("fine", "600000")})})},
            // The only party, masked; the measures are the decision's.
            {"8", decision({party("付某庆", std::nullopt, {})}, {measure("warning"), measure("fine", "50000")})},
        };
    }();
    return read;
}

// The identity must be that of one of the entries above, for the result of the search is
// dereferenced without a test for the end. The reference points into that constant list, so
// callers may hold on to it.
const EntryRecord& entryNamed(std::string_view identity) {
    return *std::find_if(entries.begin(), entries.end(),
                         [identity](const EntryRecord& record) { return record.identity == identity; });
}

// GoogleTest builds a new fixture for each test, so each one, and each case of the parameterised
// suites below, starts with its own folder and an archive filled with the same eight entries.
class WatchScreening : public ::testing::Test {
protected:
    // The member initialisers have run by the time this body starts, so the folder and the path
    // are ready. The archive opened here is closed again when the constructor ends; the helpers
    // below find it by its path, as a real run would.
    WatchScreening() {
        archive::Archive archive = openArchive(archivePath_);
        inTransaction(archive, [&](archive::WriteTransaction& transaction) {
            for (const EntryRecord& record : entries) {
                // Details are saved under the id that the archive gives to an entry, not under its
                // identity, so the entry has to be upserted first and its id kept.
                const archive::EntryId id =
                    valueOf(archive.upsertEntry(transaction, record, "2026-12-18T09:30:00+08:00")).id;
                // The two lists are joined on identity, so the order of the decisions doesn't
                // matter. An entry that matches none of them is stored without details.
                for (const auto& [identity, details] : decisionsRead()) {
                    if (identity == record.identity) {
                        done(archive.saveDetails(transaction, id, details));
                    }
                }
            }
        });
    }

    // An empty search text with no filter returns the whole archive. The decisions are then
    // attached with their measures, which the cases below compare. The result is used after the
    // archive opened here has been closed.
    std::vector<archive_report::FoundEntry> everything() {
        archive::Archive archive = openArchive(archivePath_);
        return valueOf(archive_report::withDecisions(
            archive, valueOf(archive.search(archive::SearchQuery{"", {}, {}, {}, std::nullopt})),
            archive::Archive::Measures::read));
    }

    // Each call writes the same watch.txt, so a second list in one test replaces the first. Binary
    // mode keeps line ends and invalid bytes just as the test gives them.
    std::string watchFile(std::string_view text) {
        const std::string path = folder_.file("watch.txt");
        // The stream is a temporary that is closed at the end of this statement, so the text is in
        // the file before the path is handed out.
        std::ofstream{path, std::ios::binary} << text;
        return path;
    }

    // What a run leaves behind: its exit status, its output joined into one string, and its
    // messages kept apart, one element for each line it says.
    struct Ran {
        int status = 0;
        std::string output;
        std::vector<std::string> said;
    };

    // Runs the command as a user would give it, from parsing the arguments to the exit status,
    // with --archive added so that it reads this fixture's file.
    Ran search(std::vector<std::string_view> arguments) {
        // The arguments are views, so this string has to live as long as they are in use. As a
        // local it lasts until the run is over.
        const std::string archiveOption = "--archive=" + archivePath_;
        arguments.push_back(archiveOption);
        const sweep::ParsedCommand command = sweep::parseCommand(arguments);
        // An EXPECT and not an ASSERT, because ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_EQ(command.action, sweep::ParsedCommand::Action::search) << command.error;
        Ran ran;
        ran.status = archive_report::runSearch(
            command.options,
            archive_report::SearchRun{archivePath_, 120, [&ran](const core::Text& text) { ran.output += text; },
                                      [&ran](const core::Text& line) { ran.said.push_back(line); }});
        return ran;
    }

    // Declared before archivePath_, whose initialiser calls it: members are initialised in the
    // order of their declaration.
    TemporaryFolder folder_;
    const std::string archivePath_ = folder_.file("archive.sqlite3");
};

// What a name finds in an entry: the party and what it is given, or nothing
// but the title.
struct Find {
    // A find by title is written with its identity alone, as in {"1"}, and the other fields take
    // their empty defaults. A find by party names the party as well, with its role and measures
    // where there are any.
    std::string identity;
    std::optional<std::string> party{};
    std::optional<std::string> role{};
    // The measures as worded for the reader and not as stored, so these cases cover the wording as
    // well.
    std::string measures{};
    // Lets EXPECT_EQ compare whole nested lists of finds, with party, role and measures all taken
    // into account.
    bool operator==(const Find&) const = default;
};

// GoogleTest finds this overload by the namespace of its argument and prints a failed comparison
// with it. A find without a party shows as "(title)".
void PrintTo(const Find& find, std::ostream* out) {
    *out << find.identity << " " << find.party.value_or("(title)") << " " << find.role.value_or("-") << " "
         << find.measures;
}

struct ScreeningCase {
    const char* what;
    std::string_view list;
    // The outer index follows the names of the list, so a name without finds still takes a place:
    // {{}} means one name that found nothing, not an empty result.
    std::vector<std::vector<Find>> found;  // each name's finds, newest first
};

void PrintTo(const ScreeningCase& c, std::ostream* out) { *out << c.what; }

class WatchScreeningCases : public WatchScreening, public ::testing::WithParamInterface<ScreeningCase> {};

// Reads the list, screens the whole archive against it, and reduces the outcome to Find values
// that can be compared with the case in one step.
TEST_P(WatchScreeningCases, EachNameFindsTheDecisionsWhosePartiesItIsAndTheEntriesWhoseTitlesNameIt) {
    const decisions::WatchListReading reading = decisions::readWatchList(GetParam().list);
    // The list is dereferenced from here on, so a text that could not be read must stop the test.
    ASSERT_TRUE(reading.list) << reading.error;
    const std::vector<archive_report::ScreenedName> screened =
        archive_report::screenEntries(*reading.list, everything());
    // Names without finds are kept in the result too. The sizes have to agree before the loop uses
    // one index for both lists.
    ASSERT_EQ(screened.size(), reading.list->names.size());
    std::vector<std::vector<Find>> found;
    for (std::size_t i = 0; i < screened.size(); ++i) {
        EXPECT_EQ(screened[i].name, reading.list->names[i].name);
        found.emplace_back();
        for (const archive_report::ScreenedFind& find : screened[i].finds) {
            // The whole record has to come back from the archive as it was upserted, not just the
            // identity that is compared further down.
            EXPECT_EQ(find.entry.record, entryNamed(find.entry.record.identity));
            // Starts as a find by title. The party's fields are filled in below when the screening
            // has matched a party.
            Find made{find.entry.record.identity};
            if (find.party) {
                made.party = find.party->name;
                made.role = find.party->role;
                made.measures = archive_report::measuresWording(find.party->measures);
            }
            found.back().push_back(made);
        }
    }
    EXPECT_EQ(found, GetParam().found);
    // The expected answer is worked out again from the collected finds: true as soon as one name
    // has a find, even if others have none.
    EXPECT_EQ(archive_report::anyFound(screened),
              std::any_of(found.begin(), found.end(), [](const auto& finds) { return !finds.empty(); }));
}

// The finds run from newest to oldest: for 韩立言 entry 7 (2026-12-01) precedes entry 6 (2026-11-03).
// Entry 7 names him in its title and twice among its parties, yet gives one find, with the roles
// joined by 、 and the warning followed by the fine of 600000 yuan as 60 万元. 星河 doesn't find entry
// 3, where the word stands only in a party's role.
INSTANTIATE_TEST_SUITE_P(
    Lists, WatchScreeningCases,
    ::testing::Values(ScreeningCase{"a company under another suffix", "星河远航科技有限公司\n", {{{"1"}}}},
                      ScreeningCase{"brackets of the other width", "星河(上海)实业股份有限公司\n", {{{"2"}}}},
                      ScreeningCase{"full-width letters and spaces", "ABC投资管理\n", {{{"5"}}}},
                      ScreeningCase{"a person the title and the decision name, found as the party",
                                    "陆明远\n",
                                    {{{"3", "陆明远", "星河远航科技股份有限公司董事长", "终身市场禁入"}}}},
                      ScreeningCase{"a company by its party, another suffix aside",
                                    "青禾实业集团\n",
                                    {{{"6", "青禾实业集团有限公司", std::nullopt, "警告；罚款 110 万元"}}}},
                      ScreeningCase{"a person in two roles is one find with both; a party only the decision names",
                                    "韩立言\n",
                                    {{{"7", "韩立言", "青禾集团董事长、青禾集团实际控制人", "警告；罚款 60 万元"},
                                      {"6", "韩立言", "青禾集团董事长", "警告；罚款 90 万元"}}}},
                      ScreeningCase{
                          "a masked name finds the same mask only; a sole party bears the decision's measures",
                          "付某庆\n",
                          {{{"8", "付某庆", std::nullopt, "警告；罚款 5 万元"},
                            {"3", "付某庆", std::nullopt, "市场禁入 10 年"}}}},
                      ScreeningCase{"a full name never finds a masked one", "付晓庆\n", {{{"4"}}}},
                      ScreeningCase{"a name in two titles, newest first", "星河\n", {{{"1"}, {"2"}}}},
                      ScreeningCase{"names in the list's order, one with none",
                                    "# 客户\n付晓庆\n王志强  # 新客户\n陆明远\n",
                                    {{{"4"}}, {}, {{"3", "陆明远", "星河远航科技股份有限公司董事长", "终身市场禁入"}}}},
                      ScreeningCase{"nothing found", "王志强\n", {{}}}));

TEST(MeasuresWording, NamesEachMeasureInTheOrderOfTheText) {
    using sweep::DecisionMeasure;
    // Amounts are divided by 10000 without loss of digits, so 41412.79 becomes 4.141279 and 0.5
    // becomes 0.00005. A measure without an amount or a term is named alone, and a ban for life
    // has a wording of its own in place of a number of years.
    const std::vector<std::pair<std::vector<DecisionMeasure>, std::string>> cases{
        {{}, ""},
        {{{"warning", {}, {}}, {"fine", "600000", {}}, {"marketBan", {}, "10"}}, "警告；罚款 60 万元；市场禁入 10 年"},
        {{{"orderToCorrect", {}, {}}, {"confiscation", "41412.79", {}}, {"fine", "0.5", {}}},
         "责令改正；没收违法所得 4.141279 万元；罚款 0.00005 万元"},
        {{{"fine", {}, {}}, {"confiscation", {}, {}}, {"marketBan", {}, {}}}, "罚款；没收违法所得；市场禁入"},
        {{{"marketBan", {}, "lifetime"}}, "终身市场禁入"},
    };
    for (const auto& [measures, wording] : cases) {
        EXPECT_EQ(archive_report::measuresWording(measures), wording) << wording;
    }
}

// The CSV's rows without the byte-order mark and the line ends.
std::vector<std::vector<std::string>> csvRows(std::string csv) {
    // The mark is checked and then cut off, or it would stick to the first heading and spoil the
    // comparison.
    EXPECT_TRUE(csv.starts_with(archive_report::byteOrderMark));
    csv.erase(0, archive_report::byteOrderMark.size());
    std::vector<std::vector<std::string>> rows;
    for (std::size_t start = 0; start < csv.size();) {
        const std::size_t end = csv.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "each line ends in CR LF";
        const std::string line = csv.substr(start, end - start);
        start = end + 2;
        rows.emplace_back();
        // Splits at each comma and knows nothing of quoted fields, so the rows tested must hold no
        // comma, quote or line break within a field. The values here are joined with 、 and ；
        // instead. A line "a,b," gives three fields, the last of them empty.
        for (std::size_t field = 0;;) {
            const std::size_t comma = line.find(',', field);
            // On the last field comma is npos, and the length worked out from it is more than what
            // is left. substr cuts it down to the end of the line.
            rows.back().push_back(line.substr(field, comma - field));
            // Has to come before the step forward, because npos + 1 wraps round to 0 and the line
            // would be read again from its start.
            if (comma == std::string::npos) break;
            field = comma + 1;
        }
    }
    return rows;
}

// The seven columns in their order, shared by the tests of the CSV and of the table. They are
// taken from the program's own texts, so a change of wording needs no change here.
std::vector<std::string> headings() {
    namespace texts = core::texts;
    std::vector<std::string> named;
    for (const std::string_view heading :
         {texts::archiveHeadingDate, texts::archiveHeadingRegion, texts::archiveHeadingNumber,
          texts::archiveHeadingWatchedName, texts::archiveHeadingParties, texts::archiveHeadingRole,
          texts::archiveHeadingMeasures}) {
        named.emplace_back(heading);
    }
    return named;
}

TEST_F(WatchScreening, TheCsvListsEachFindAndEachNameWithNoneAndExitsByWhetherAnyWasFound) {
    // Four columns come from the entry and the watched name, and three from the party. For a find
    // by title the last three stay empty, which still makes seven fields.
    const auto foundRow = [](std::string_view identity, std::string name,
                             std::vector<std::string> party = {"", "", ""}) {
        const EntryRecord& record = entryNamed(identity);
        std::vector<std::string> row{record.date, record.region, record.number, std::move(name)};
        row.insert(row.end(), party.begin(), party.end());
        return row;
    };
    // The word for no find stands in the date column, and the watched name keeps its place in the
    // fourth.
    const auto noneRow = [](std::string name) {
        return std::vector<std::string>{
            std::string{core::texts::archiveNoneFound}, "", "", std::move(name), "", "", ""};
    };

    // The path returned by watchFile is a temporary that the arguments merely view. It lives until
    // the end of this full statement, and so until the run has returned.
    const Ran some = search({"--search", "", "--csv", "--watch", watchFile("星河\n韩立言\n王志强\n")});
    // One find is enough for this status, although 王志强 has none. A run in which no name is found
    // ends with nothingFound instead, as checked below.
    EXPECT_EQ(some.status, sweep::exit_status::nothingToReport);
    EXPECT_EQ(csvRows(some.output),
              (std::vector<std::vector<std::string>>{
                  headings(), foundRow("1", "星河"), foundRow("2", "星河"),
                  foundRow("7", "韩立言", {"韩立言", "青禾集团董事长、青禾集团实际控制人", "警告；罚款 60 万元"}),
                  foundRow("6", "韩立言", {"韩立言", "青禾集团董事长", "警告；罚款 90 万元"}), noneRow("王志强")}));
    // The row for 王志强 is the whole notice of a name without finds. The message checked at the end
    // of this test comes when the entire list has found nothing.
    EXPECT_TRUE(some.said.empty());

    const Ran none = search({"--search", "", "--csv", "--watch", watchFile("王志强\n")});
    EXPECT_EQ(none.status, sweep::exit_status::nothingFound);
    // The CSV is complete even when nothing is found: the headings, and a row for the name.
    EXPECT_EQ(csvRows(none.output), (std::vector<std::vector<std::string>>{headings(), noneRow("王志强")}));
    EXPECT_EQ(none.said, std::vector<std::string>{"no name of the watch list is in the archive"});
}

TEST_F(WatchScreening, JsonLinesTellWhetherEachNameWasFoundAndThePartyItIs) {
    // The region leaves entries 3 and 6 to be screened. That is why 付某庆 finds entry 3 but not
    // entry 8 of 浙江, and why 星河, which stands in the titles of entries 1 and 2, is reported as not
    // found.
    const Ran ran =
        search({"--search", "", "--json", "--region", "证监会总站", "--watch", watchFile("付某庆\n陆明远\n星河\n")});
    EXPECT_EQ(ran.status, sweep::exit_status::nothingToReport);
    std::vector<nlohmann::json> lines;
    for (std::size_t start = 0; start < ran.output.size();) {
        const std::size_t end = ran.output.find('\n', start);
        // A line that is no valid JSON makes parse throw, and that fails the test.
        lines.push_back(nlohmann::json::parse(ran.output.substr(start, end - start)));
        start = end + 1;
    }
    const EntryRecord& record = entryNamed("3");
    // The name serves as the party too, since both persons found here are named in the decision
    // just as in the list. The role is a JSON value so that null can be passed for a party without
    // one.
    const auto found = [&record](std::string name, nlohmann::json role, std::string measures) {
        return nlohmann::json{{"name", name},
                              {"found", true},
                              {"date", record.date},
                              {"region", record.region},
                              {"number", record.number},
                              {"party", name},
                              {"role", role},
                              {"measures", measures}};
    };
    // --region lets only that region's entries be screened.
    const nlohmann::json none{{"name", "星河"},    {"found", false},   {"date", nullptr}, {"region", nullptr},
                              {"number", nullptr}, {"party", nullptr}, {"role", nullptr}, {"measures", nullptr}};
    // nlohmann::json sorts the keys of an object, so this comparison can't tell in which order
    // they were written. The check on the raw text below does that.
    EXPECT_EQ(lines,
              (std::vector<nlohmann::json>{found("付某庆", nullptr, "市场禁入 10 年"),
                                           found("陆明远", "星河远航科技股份有限公司董事长", "终身市场禁入"), none}));
    // In the order the fields are named.
    EXPECT_TRUE(
        ran.output.starts_with("{\"name\":\"付某庆\",\"found\":true,\"date\":\"2024-06-01\",\"region\":\"证监会总站\","
                               "\"number\":\"〔2024〕66号\","
                               "\"party\":\"付某庆\",\"role\":null,\"measures\":\"市场禁入 10 年\"}\n"))
        << ran.output;
}

TEST_F(WatchScreening, TheTableHasARowForEachFindAndEachNameWithNone) {
    const Ran ran = search({"--search", "", "--watch", watchFile("付晓庆\n周望舒\n王志强\n")});
    EXPECT_EQ(ran.status, sweep::exit_status::nothingToReport);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t start = 0; start < ran.output.size();) {
        const std::size_t end = ran.output.find('\n', start);
        // The line is split at white space, so the widths of the columns don't matter. An empty
        // cell leaves no word behind, and a cell with spaces in it becomes several words.
        std::istringstream line{ran.output.substr(start, end - start)};
        start = end + 1;
        rows.emplace_back(std::istream_iterator<std::string>{line}, std::istream_iterator<std::string>{});
    }
    // Entry 4 is found by its title and entry 6 by one of its parties, so the two rows differ in
    // how many cells are filled.
    const EntryRecord& title = entryNamed("4");
    const EntryRecord& party = entryNamed("6");
    // The row of the title has four words, as its last three cells are empty. In the row of the
    // party the name comes twice, once as watched and once as the party, and "警告；罚款 100 万元" (from
    // 1000000 yuan) falls into three words.
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{headings(),
                                                           {title.date, title.region, title.number, "付晓庆"},
                                                           {party.date, party.region, party.number, "周望舒", "周望舒",
                                                            "青禾集团财务总监", "警告；罚款", "100", "万元"},
                                                           {std::string{core::texts::archiveNoneFound}, "王志强"}}));
}

struct RefusedCase {
    const char* what;
    std::optional<std::string_view> file;  // nullopt: no such file
    // The test searches for this within the one line said, so the rest of the message may change
    // without breaking the case.
    const char* reason;                    // a part of what is said
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.what; }

class RefusedWatchList : public WatchScreening, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedWatchList, IsAUsageErrorThatSaysWhy) {
    // Nothing writes missing.txt, so that path leads nowhere in the new folder. The other cases go
    // through watchFile, even with an empty text.
    const std::string path = GetParam().file ? watchFile(*GetParam().file) : folder_.file("missing.txt");
    const Ran ran = search({"--search", "", "--csv", "--watch", path});
    EXPECT_EQ(ran.status, sweep::exit_status::usageError);
    EXPECT_EQ(ran.output, "") << "nothing is screened";
    // Exactly one message, checked with ASSERT because the lines below index into it.
    ASSERT_EQ(ran.said.size(), 1U);
    EXPECT_NE(ran.said[0].find(GetParam().reason), std::string::npos) << ran.said[0];
    // The message has to name the file as well as the reason.
    EXPECT_NE(ran.said[0].find(path), std::string::npos) << ran.said[0];
}

// The bad byte is the seventh of its line because 星河 before it takes six bytes, three for each
// character. Lines are counted from 1, and a comment may be indented.
INSTANTIATE_TEST_SUITE_P(Files, RefusedWatchList,
                         ::testing::Values(RefusedCase{"no such file", std::nullopt, "does not exist"},
                                           RefusedCase{"not UTF-8", "陆明远\n星河\xff远航\n",
                                                       "is not UTF-8 (line 2, byte 7)"},
                                           RefusedCase{"comments only", "# 客户\n\n  # 空\n", "holds no name"},
                                           RefusedCase{"an empty file", "", "holds no name"}));

// The folder exists, so the reason differs from that for a missing file: here it is the reading
// that fails.
TEST_F(WatchScreening, AFolderIsNoWatchList) {
    const Ran ran = search({"--search", "", "--watch", folder_.path().string()});
    EXPECT_EQ(ran.status, sweep::exit_status::usageError);
    ASSERT_EQ(ran.said.size(), 1U);
    EXPECT_NE(ran.said[0].find("cannot read the watch list"), std::string::npos) << ran.said[0];
}

}  // namespace
}  // namespace csrc::testing
