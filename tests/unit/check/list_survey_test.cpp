// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "check/date_forms.hpp"
#include "check/list_survey.hpp"
#include "doubles/list_page.hpp"

namespace csrc::check {
namespace {

TEST(ListSurvey, ReadsWhatTheScriptWrote) {
    testing::ListSurveyAnswer written;
    written.spanList = true;
    written.spanDates = 3;
    written.tableDate = "2026-01-05";
    written.channel = "abc";
    written.entries = {{"2026-01-05", "标题", "https://www.csrc.gov.cn/a.shtml", "〔2026〕1号"}};
    const std::optional<ListSurvey> survey = parseListSurvey(written.json());
    ASSERT_TRUE(survey);
    EXPECT_TRUE(survey->spanList);
    EXPECT_FALSE(survey->table);
    EXPECT_EQ(survey->spanDates, 3);
    EXPECT_EQ(survey->tableDate, "2026-01-05");
    EXPECT_EQ(survey->channel, "abc");
    ASSERT_EQ(survey->entries.size(), 1U);
    EXPECT_EQ(survey->entries[0].title, "标题");
    EXPECT_EQ(survey->entries[0].number, "〔2026〕1号");
    EXPECT_TRUE(survey->showsAList());

    const std::optional<ListSurvey> bare = parseListSurvey(testing::ListSurveyAnswer{}.json());
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->tableDate, std::nullopt) << "null is no entry row";
    EXPECT_EQ(bare->channel, std::nullopt) << "null is no channelid tag";
    EXPECT_FALSE(bare->showsAList());
}

struct MalformedCase {
    const char* name;
    core::Text answer;
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

class MalformedSurvey : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedSurvey, IsNoSurvey) { EXPECT_EQ(parseListSurvey(GetParam().answer), std::nullopt); }

const core::Text fields = R"("spanList":true,"table":false,"spanDates":0,"tableDate":null,"channel":null)";

INSTANTIATE_TEST_SUITE_P(
    Answers, MalformedSurvey,
    ::testing::Values(
        MalformedCase{"ScriptError", "TypeError: undefined is not a function"}, MalformedCase{"Empty", ""},
        MalformedCase{"Undefined", "undefined"}, MalformedCase{"ObjectText", "[object Object]"},
        MalformedCase{"Array", "[]"}, MalformedCase{"Cut", "{" + fields + R"(,"entries":[)"},
        MalformedCase{"TrailingText", "{" + fields + R"(,"entries":[]} and more)"},
        MalformedCase{"NoEntries", "{" + fields + "}"},
        MalformedCase{"EntriesNotAList", "{" + fields + R"(,"entries":{}})"},
        MalformedCase{
            "FlagAsText",
            R"({"spanList":"true","table":false,"spanDates":0,"tableDate":null,"channel":null,"entries":[]})"},
        MalformedCase{"NegativeCount",
                      R"({"spanList":true,"table":false,"spanDates":-1,"tableDate":null,"channel":null,"entries":[]})"},
        MalformedCase{
            "FractionalCount",
            R"({"spanList":true,"table":false,"spanDates":1.5,"tableDate":null,"channel":null,"entries":[]})"},
        MalformedCase{
            "HugeCount",
            R"({"spanList":true,"table":false,"spanDates":99999999999,"tableDate":null,"channel":null,"entries":[]})"},
        MalformedCase{
            "DateAsNumber",
            R"({"spanList":true,"table":true,"spanDates":0,"tableDate":20260105,"channel":null,"entries":[]})"},
        MalformedCase{"EntryWithoutNumber",
                      "{" + fields + R"(,"entries":[{"date":"2026-01-05","title":"t","url":"https://a/"}]})"},
        MalformedCase{"EntryNotAnObject", "{" + fields + R"(,"entries":["2026-01-05"]})"},
        MalformedCase{
            "InvalidUtf8",
            "{" + fields + ",\"entries\":[{\"date\":\"\xff\",\"title\":\"t\",\"url\":\"u\",\"number\":\"\"}]}"}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(ListedDate, IsTheDateOfACellWithBlanksOrATimeAround) {
    const std::vector<std::pair<core::Text, std::optional<core::Text>>> cases{
        {"2026-01-05", "2026-01-05"},
        {" 2026-01-05\n", "2026-01-05"},
        {"\xC2\xA0"
         "2026-01-05\xC2\xA0",
         "2026-01-05"},
        {"2026-01-05 09:30:00", "2026-01-05"},
        {"2026-01-05T09:30:00+08:00", "2026-01-05"},
        {"2026-01-05发布", std::nullopt},
        {"2026-1-5", std::nullopt},
        {"2026/01/05", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"发布于 2026-01-05", std::nullopt},
    };
    for (const auto& [cell, date] : cases) {
        EXPECT_EQ(listedDate(cell), date) << '"' << cell << '"';
    }
}

TEST(SiteEntries, KeepsAtMostTwentyInTheirOrder) {
    ListSurvey survey;
    for (int n = 0; n < 25; ++n) {
        survey.entries.push_back({"2026-01-05", "第" + std::to_string(n) + "条", "https://s/" + std::to_string(n), ""});
    }
    const std::vector<ListEntry> entries = siteEntries(survey, [](const core::Text& url) { return url; });
    ASSERT_EQ(entries.size(), 20U);
    EXPECT_EQ(entries.front().title, "第0条");
    EXPECT_EQ(entries.back().title, "第19条");

    survey.entries.insert(survey.entries.begin(), {"2026-01-06", "站外", "https://elsewhere/", ""});
    const std::vector<ListEntry> onlySite = siteEntries(survey, [](const core::Text& url) -> std::optional<core::Text> {
        return url.starts_with("https://s/") ? std::optional<core::Text>{url} : std::nullopt;
    });
    ASSERT_EQ(onlySite.size(), 20U) << "a dropped entry leaves room for the next one";
    EXPECT_EQ(onlySite.front().title, "第0条");
}

}  // namespace
}  // namespace csrc::check
