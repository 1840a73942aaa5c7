// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "check/date_forms.hpp"
#include "check/list_survey.hpp"
#include "doubles/check_printers.hpp"
#include "doubles/list_page.hpp"

namespace csrc::check {
namespace {

// Checks the path from a page script's JSON answer to the list entries that are kept.
// parseListSurvey turns the answer into a ListSurvey, or into nullopt when it is malformed;
// entryDate reads a single date text; listEntries turns a survey's raw entries into ListEntry
// values with normalised dates and links passed through a function the caller supplies. The stages
// are tested apart: the listEntries test fills its ListSurvey by hand and needs no JSON.
TEST(ListSurvey, ReadsWhatTheScriptWrote) {
    testing::ListSurveyAnswer written;
    written.spanList = true;
    written.spanDates = 3;
    written.layout = "spanList";
    written.firstDate = "2026-01-05";
    written.channel = "abc";
    // The order here is date, title, url, number, href. The entries of a ListSurvey, filled by
    // hand further down, go date, title, href, url, number. All are texts, so a mix-up would still
    // compile.
    written.entries = {{"2026-01-05", "标题", "https://www.csrc.gov.cn/a.shtml", "〔2026〕1号", "./a.shtml"}};
    const std::optional<ListSurvey> survey = parseListSurvey(written.json());
    ASSERT_TRUE(survey);
    EXPECT_TRUE(survey->spanList);
    EXPECT_FALSE(survey->table);
    EXPECT_EQ(survey->spanDates, 3);
    EXPECT_EQ(survey->layout, ListSurvey::Layout::spanList);
    EXPECT_EQ(survey->firstDate, "2026-01-05");
    EXPECT_EQ(survey->channel, "abc");
    ASSERT_EQ(survey->entries.size(), 1U);
    EXPECT_EQ(survey->entries[0].title, "标题");
    EXPECT_EQ(survey->entries[0].number, "〔2026〕1号");
    EXPECT_EQ(survey->entries[0].href, "./a.shtml");
    EXPECT_EQ(survey->entries[0].url, "https://www.csrc.gov.cn/a.shtml");
    EXPECT_TRUE(survey->showsAList());

    // A default answer carries null for the date and the channel. It must still parse: a page
    // without a list is a valid survey with empty optionals, not a malformed one.
    const std::optional<ListSurvey> bare = parseListSurvey(testing::ListSurveyAnswer{}.json());
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->firstDate, std::nullopt) << "null is no entry";
    EXPECT_EQ(bare->layout, ListSurvey::Layout::none);
    EXPECT_EQ(bare->channel, std::nullopt) << "null is no channelid tag";
    EXPECT_FALSE(bare->showsAList());
}

struct MalformedCase {
    const char* name;
    core::Text answer;
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

class MalformedSurvey : public ::testing::TestWithParam<MalformedCase> {};

// Rejection is all or nothing: one bad field or entry gives nullopt for the whole answer, not a
// survey with the good parts filled in.
TEST_P(MalformedSurvey, IsNoSurvey) { EXPECT_EQ(parseListSurvey(GetParam().answer), std::nullopt); }

// Valid members without the enclosing braces and without "entries", so that a case can add its own
// ending and be wrong in that ending alone. Cases with a bad flag, count, date or layout spell out
// the whole object instead.
const core::Text fields =
    R"("spanList":true,"table":false,"spanDates":0,"layout":"spanList","firstDate":null,"channel":null)";

// HugeCount is well-formed JSON, but 99999999999 lies above 2147483647, the largest 32-bit signed
// value. InvalidUtf8 has the right shape too; it fails on the byte FF, which cannot occur in
// UTF-8. The lambda turns the case names into test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Answers, MalformedSurvey,
    ::testing::Values(
        MalformedCase{"ScriptError", "TypeError: undefined is not a function"}, MalformedCase{"Empty", ""},
        MalformedCase{"Undefined", "undefined"}, MalformedCase{"ObjectText", "[object Object]"},
        MalformedCase{"Array", "[]"}, MalformedCase{"Cut", "{" + fields + R"(,"entries":[)"},
        MalformedCase{"TrailingText", "{" + fields + R"(,"entries":[]} and more)"},
        MalformedCase{"NoEntries", "{" + fields + "}"},
        MalformedCase{"EntriesNotAList", "{" + fields + R"(,"entries":{}})"},
        MalformedCase{"FlagAsText", R"({"spanList":"true","table":false,"spanDates":0,"layout":"none",)"
                                    R"("firstDate":null,"channel":null,"entries":[]})"},
        MalformedCase{"NegativeCount", R"({"spanList":true,"table":false,"spanDates":-1,"layout":"none",)"
                                       R"("firstDate":null,"channel":null,"entries":[]})"},
        MalformedCase{"FractionalCount", R"({"spanList":true,"table":false,"spanDates":1.5,"layout":"none",)"
                                         R"("firstDate":null,"channel":null,"entries":[]})"},
        MalformedCase{"HugeCount", R"({"spanList":true,"table":false,"spanDates":99999999999,"layout":"none",)"
                                   R"("firstDate":null,"channel":null,"entries":[]})"},
        MalformedCase{"DateAsNumber", R"({"spanList":true,"table":true,"spanDates":0,"layout":"table",)"
                                      R"("firstDate":20260105,"channel":null,"entries":[]})"},
        MalformedCase{"UnknownLayout", R"({"spanList":true,"table":true,"spanDates":0,"layout":"grid",)"
                                       R"("firstDate":null,"channel":null,"entries":[]})"},
        MalformedCase{"EntryWithoutNumber", "{" + fields +
                                                R"(,"entries":[{"date":"2026-01-05","title":"t","href":"/a",)"
                                                R"("url":"https://a/"}]})"},
        MalformedCase{"EntryWithoutHref", "{" + fields +
                                              R"(,"entries":[{"date":"2026-01-05","title":"t","url":"https://a/",)"
                                              R"("number":""}]})"},
        MalformedCase{"EntryNotAnObject", "{" + fields + R"(,"entries":["2026-01-05"]})"},
        MalformedCase{"InvalidUtf8", "{" + fields +
                                         ",\"entries\":[{\"date\":\"\xff\",\"title\":\"t\",\"href\":\"u\","
                                         "\"url\":\"u\",\"number\":\"\"}]}"}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(EntryDate, ReadsTheFormsListsWriteAndNoOther) {
    // Surrounding blanks, including the no-break space C2 A0, are dropped, as is a time after the
    // date; other text before or after it gives nullopt. Both separators must match, so
    // "2026/12-19" fails. The day must exist: 2024-02-29 passes in a leap year, 2026-02-29 does
    // not. The no-break space literals are split because a hex escape would otherwise swallow the
    // digits that follow.
    const std::vector<std::pair<core::Text, std::optional<core::Text>>> cases{
        {"2026-01-05", "2026-01-05"},
        {" 2026-01-05\n", "2026-01-05"},
        {"\xC2\xA0"
         "2026-01-05\xC2\xA0",
         "2026-01-05"},
        {"2026-01-05 09:30:00", "2026-01-05"},
        {"2026-01-05T09:30:00+08:00", "2026-01-05"},
        {"2026/12/19", "2026-12-19"},
        {"2026.12.19", "2026-12-19"},
        {"2026年12月19日", "2026-12-19"},
        {"2026年1月5日 09:30", "2026-01-05"},
        {"2026-1-5", "2026-01-05"},
        {"2024-02-29", "2024-02-29"},
        {"2026-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-00-10", std::nullopt},
        {"2026/12-19", std::nullopt},
        {"2026年12月19", std::nullopt},
        {"2026-01-05发布", std::nullopt},
        {"26-01-05", std::nullopt},
        {"20260105", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"发布于 2026-01-05", std::nullopt},
    };
    for (const auto& [text, date] : cases) {
        EXPECT_EQ(entryDate(text), date) << '"' << text << '"';
    }
}

TEST(ListEntries, KeepsEveryEntryWhateverItsLinkOrDateAtMostTwenty) {
    ListSurvey survey;
    survey.entries = {
        {"2026-01-05", "本站", "/a.shtml", "http://s/a.shtml", "〔2026〕1号"},
        {"2026/01/04", "附件在别处", "https://files.elsewhere/x.pdf", "https://files.elsewhere/x.pdf", ""},
        {"2026年1月3日", "脚本链接", "javascript:void(0)", "javascript:void(0)", "〔2026〕2号"},
        {" 2026-01-02 ", "空链接", "", "http://s/list.shtml", ""},
        {"2026-01-01", "本页锚点", "#top", "http://s/list.shtml#top", ""},
        {"昨天", "日期读不出", "/b.shtml", "http://s/b.shtml", ""},
    };
    const auto onSite = [](const core::Text& url) -> std::optional<core::Text> {
        return url.starts_with("http://s/") ? std::optional<core::Text>{"https" + url.substr(4)} : std::nullopt;
    };
    const std::vector<ListEntry> entries = listEntries(survey, onSite);
    // An entry outlives a bad link or date: the link becomes nullopt, the date an empty text. The
    // empty and "#top" hrefs resolve to the list page itself, which onSite would accept, so they
    // can only be told apart by the raw href. The attachment on another host keeps its https
    // address although onSite returns nullopt for it.
    const std::vector<ListEntry> expected{
        {"2026-01-05", "本站", "https://s/a.shtml", "〔2026〕1号"},
        {"2026-01-04", "附件在别处", "https://files.elsewhere/x.pdf", ""},
        {"2026-01-03", "脚本链接", std::nullopt, "〔2026〕2号"},
        {"2026-01-02", "空链接", std::nullopt, ""},
        {"2026-01-01", "本页锚点", std::nullopt, ""},
        {"", "日期读不出", "https://s/b.shtml", ""},
    };
    EXPECT_EQ(entries, expected);

    ListSurvey many;
    for (int n = 0; n < 25; ++n) {
        many.entries.push_back({"2026-01-05", "第" + std::to_string(n) + "条", "/" + std::to_string(n),
                                "http://s/" + std::to_string(n), ""});
    }
    // Of 25 entries the first 20 stay in page order, numbers 0 to 19; the cut falls at the end of
    // the list.
    const std::vector<ListEntry> kept = listEntries(many, onSite);
    ASSERT_EQ(kept.size(), 20U);
    EXPECT_EQ(kept.front().title, "第0条");
    EXPECT_EQ(kept.back().title, "第19条");
}

}  // namespace
}  // namespace csrc::check
