// SPDX-License-Identifier: MIT
// How the list service's answers are read: a page of the list, or a refusal
// of the kinds a site holding back requests gives, and the rows as the sweep
// reads the same entries from the list page.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backfill/service_answer.hpp"
#include "doubles/fake_list_service_page.hpp"
#include "doubles/plain_origin.hpp"
#include "sweep/seen_entries.hpp"

namespace csrc::backfill {
namespace {

using Json = nlohmann::json;
using Kind = ServiceAnswer::Kind;

// Feeds readServiceAnswer script results made by hand and checks what it makes of them: a page
// with its rows, a refusal with its reason, or a page that names no list channel. outcome builds
// the JSON envelope around an answer, context supplies the earlier total and the site, and list
// takes a body from the fake list service, so a usual case needs only a status, a type and a body.
// The later tests look at the rows: their dates, titles, links and identifiers, the decision text
// they carry, and how a link is resolved against the page.
constexpr std::string_view siteHost = "http://127.0.0.1:47911";
// The folder /beijing/c103570/ matters as much as the host: a bare t1.shtml in a row resolves into
// it.
constexpr std::string_view pageAddress =
    "http://127.0.0.1:47911/beijing/c103570/zfxxgk_zdgk.shtml?channelid=53be9cf2273744cda5c5780e0dded972";

// The closing true says that the script answered. A script that gave no answer or threw an error
// has no such envelope, so those cases write their result out by hand.
core::ScriptResult outcome(int status, std::string_view type, std::string_view body) {
    return {Json{{"channel", "53be9cf2273744cda5c5780e0dded972"},
                 {"base", pageAddress},
                 {"status", status},
                 {"type", type},
                 {"body", body}}
                .dump(),
            true};
}

// knownTotal is the count an earlier page of the list gave, or nullopt before one is known. A
// total of 0 passes as an empty list in the case with nullopt and is a refusal in the case with
// 45.
AnswerContext context(std::optional<std::int64_t> knownTotal = std::nullopt) {
    return AnswerContext{knownTotal, core::Text{siteHost}, csrc::testing::plainOrigin};
}

// entries is the length of the whole list, not of the page: with 45 entries page 1 holds 20 rows
// and page 3 the remaining 45 - 2 * 20 = 5.
core::Text list(int entries, std::int64_t page) {
    return csrc::testing::FakeListServicePage::listBody(csrc::testing::FakeList{entries}, page);
}

// Carries a charset parameter, so the cases also need the reader to accept more than the bare
// application/json.
constexpr std::string_view json = "application/json; charset=utf-8";

// rows is compared for pages alone, but reload is compared in each case, so leaving it out asserts
// false.
struct AnswerCase {
    const char* name;
    core::ScriptResult result;
    std::optional<std::int64_t> knownTotal;
    Kind kind;
    std::string_view why;  // a part of the reason; empty for a page
    // True in the two cases whose result is no JSON envelope: no answer in time and the page's own
    // TypeError. A failed connection reported inside the envelope leaves it false.
    bool reload = false;
    std::size_t rows = 0;
};

// Several cases fix which sign wins. Markup sent as JSON is a web page even after leading blanks,
// a body of blanks alone counts as nothing, and a 503 with an empty body is reported by its
// status.
TEST(ServiceAnswer, EachAnswerIsAPageARefusalOrAPageWithoutChannel) {
    const std::vector<AnswerCase> cases{
        {"a full page", outcome(200, json, list(45, 1)), std::nullopt, Kind::page, "", false, 20},
        {"the last page", outcome(200, json, list(45, 3)), 45, Kind::page, "", false, 5},
        {"an empty list's total of 0", outcome(200, json, list(0, 1)), std::nullopt, Kind::page, "", false, 0},
        {"HTTP 403", outcome(403, json, "{}"), 45, Kind::refused, "HTTP 403"},
        {"HTTP 429", outcome(429, "text/plain", "slow down"), 45, Kind::refused, "HTTP 429"},
        {"HTTP 503", outcome(503, json, ""), 45, Kind::refused, "HTTP 503"},
        {"a web page with 200", outcome(200, "text/html; charset=utf-8", "<html><body>首页</body></html>"), 45,
         Kind::refused, "a web page"},
        {"markup sent as JSON", outcome(200, json, "  <!DOCTYPE html><html></html>"), 45, Kind::refused, "a web page"},
        {"JSON cut short", outcome(200, json, R"({"data": {"results": [{"title": "行政)"), 45, Kind::refused,
         "cut short"},
        {"a total of 0 after a list", outcome(200, json, list(0, 2)), 45, Kind::refused, "where it had given 45"},
        {"an empty body", outcome(200, json, " \n"), 45, Kind::refused, "answered nothing"},
        {"JSON of another shape", outcome(200, json, R"({"data": {"list": []}})"), 45, Kind::refused,
         "does not hold a list"},
        {"a row that is not an object", outcome(200, json, R"({"data": {"results": [1], "total": 1}})"), 1,
         Kind::refused, "does not hold a list"},
        {"no connection",
         {R"({"channel": "c", "base": "", "status": 0, "type": "", "body": "", "error": "NetworkError"})", true},
         45,
         Kind::refused,
         "could not be reached: NetworkError"},
        {"no answer in time", {"no answer", false}, 45, Kind::refused, "did not answer the request in time", true},
        {"the page's own error",
         {"TypeError: undefined is not an object", true},
         45,
         Kind::refused,
         "could not ask: TypeError",
         true},
        {"no channel on the page",
         {R"({"channel": null, "base": "", "status": 0, "type": "", "body": ""})", true},
         std::nullopt,
         Kind::noChannel,
         "names no list channel"},
    };
    for (const AnswerCase& each : cases) {
        SCOPED_TRACE(each.name);
        const ServiceAnswer answer = readServiceAnswer(each.result, context(each.knownTotal));
        EXPECT_EQ(answer.kind, each.kind);
        EXPECT_EQ(answer.reload, each.reload);
        if (each.kind == Kind::page) {
            EXPECT_EQ(answer.page.rows.size(), each.rows);
        } else {
            // An empty string is found at position 0 of any text, so a new refusal case checks its
            // reason only if it names a part of it.
            EXPECT_NE(answer.why.find(each.why), core::Text::npos) << answer.why;
        }
    }
}

// The four links are a path, a protocol-relative address with a fragment, an address elsewhere and
// a script link. The first two lead to one page, so they must get one identity although title,
// date form and identifier differ.
TEST(ServiceAnswer, RowsAreTheEntriesTheSweepReadsFromTheListPage) {
    const core::Text body = Json{{"data",
                                  {{"total", 4},
                                   {"results",
                                    {{{"title", " 行政处罚决定书\n 〔2024〕45号 "},
                                      {"url", "/beijing/c103570/t20240630_45.shtml"},
                                      {"publishedTimeStr", "2024-06-30 09:30:00"},
                                      {"wenhao", "〔2024〕45号"},
                                      {"manuscriptId", "m45"}},
                                     {{"title", "protocol-relative, as the table's service gives it"},
                                      {"url", "//127.0.0.1:47911/beijing/c103570/t20240630_45.shtml#top"},
                                      {"date", "2024/6/30"},
                                      {"manuscriptId", 4501}},
                                     {{"title", "elsewhere"}, {"url", "https://other.example/notice.html"}},
                                     {{"title", "no page"}, {"url", "javascript:void(0)"}}}}}}}
                                .dump();
    const ServiceAnswer answer = readServiceAnswer(outcome(200, json, body), context());
    ASSERT_EQ(answer.kind, Kind::page);
    // Stops the test here on a wrong count, because the indexing below would run past the end.
    ASSERT_EQ(answer.page.rows.size(), 4U);
    const auto& rows = answer.page.rows;
    // The date loses its time, the line break and blanks inside the title shrink to one blank, the
    // blanks at its ends go, and the link gains the page's scheme and host.
    EXPECT_EQ(rows[0], (ServiceRow{{"2024-06-30", "行政处罚决定书 〔2024〕45号",
                                    "http://127.0.0.1:47911/beijing/c103570/t20240630_45.shtml", "〔2024〕45号"},
                                   "m45"}));
    // This row has date in place of publishedTimeStr, and 2024/6/30 is brought to two-digit
    // months.
    EXPECT_EQ(rows[1].entry.date, "2024-06-30");
    // The identifier came as a JSON number and is kept as its digits.
    EXPECT_EQ(rows[1].manuscriptId, "4501");
    // The sweep knows an entry by its link as the list page resolves it.
    const check::ListEntry shown{"2024-06-30", "", "http://127.0.0.1:47911/beijing/c103570/t20240630_45.shtml", ""};
    // shown has neither title nor number while row 0 has both, so the identity cannot rest on
    // them.
    EXPECT_EQ(sweep::entryIdentity(rows[0].entry), sweep::entryIdentity(shown));
    // Row 1's link began with // and ended in #top: it takes the page's scheme, and the fragment
    // does not make it another entry.
    EXPECT_EQ(sweep::entryIdentity(rows[1].entry), sweep::entryIdentity(shown));
    EXPECT_EQ(rows[2].entry.url, "https://other.example/notice.html");
    // A script link leads to no page, so the row stays in the list without an address.
    EXPECT_EQ(rows[3].entry.url, std::nullopt);
    EXPECT_EQ(rows[3].manuscriptId, std::nullopt);
}

// `count` characters of a decision's text, three bytes each.
core::Text characters(std::size_t count) {
    constexpr std::string_view some = "依据证券法的有关规定我会决定";
    core::Text text;
    for (std::size_t at = 0; at < count; ++at) {
        // some.size() / 3 is 42 / 3 = 14 characters, so at = 15 gives 15 % 14 = 1 and the cut
        // starts at byte 3. A replacement text must hold three-byte characters only, or a cut
        // would split one.
        text += some.substr((at % (some.size() / 3)) * 3, 3);
    }
    return text;
}

// The limit is 100 characters after trimming, counted as characters and not bytes. Content that is
// text and not blank decides alone, however short; contentHtml is read only where content is
// absent, blank or not text.
TEST(ServiceAnswer, ARowKeepsTheDecisionTextItCarriesWhenItIsLongEnough) {
    const core::Text hundred = characters(100);
    struct Case {
        const char* name;
        Json fields;  // the row's content and contentHtml
        std::optional<core::Text> decision;
    };
    // The last case walks through the HTML: a paragraph's end and a break start a new line, an
    // empty paragraph adds none, runs of blanks and &nbsp; shrink to one blank, and comments,
    // scripts and styles leave nothing. Known references are decoded, &#20013;&#x56FD; to 中国,
    // while &unknown; and a lone < stay as written.
    const std::vector<Case> cases{
        {"100 characters", {{"content", hundred}}, hundred},
        {"blanks at the ends aside", {{"content", " \n\t" + hundred + "\n "}}, hundred},
        {"99 characters, though 297 bytes", {{"content", characters(99)}}, std::nullopt},
        {"99 and blanks", {{"content", "  " + characters(99) + "  "}}, std::nullopt},
        {"an attachment's line", {{"content", "详见附件"}}, std::nullopt},
        {"neither field", Json::object(), std::nullopt},
        {"empty content, no HTML", {{"content", ""}, {"contentHtml", ""}}, std::nullopt},
        {"a short content before a long HTML",
         {{"content", "见附件"}, {"contentHtml", "<p>" + hundred + "</p>"}},
         std::nullopt},
        {"content that is not text", {{"content", 7}, {"contentHtml", "<p>" + hundred + "</p>"}}, hundred},
        {"blank content, the HTML's text",
         {{"content", " "}, {"contentHtml", "<div>\n  <p>" + hundred + "</p>\n</div>"}},
         hundred},
        {"HTML whose text is short", {{"contentHtml", "<p style=\"" + hundred + "\">见附件</p>"}}, std::nullopt},
        {"paragraphs, breaks, references, comments and scripts",
         {{"contentHtml",
           "<P class=\"x\">当事人：甲&amp;乙&nbsp;&nbsp;公司</P>\n<p>&ldquo;&#20013;&#x56FD;&rdquo;"
           "<br/>第二行<!-- <p>注</p> --></p><script>var p = \"<p>\";</script><style>p{}</style>"
           "<p>  <span>a\n   b</span> &lt; c &unknown; 5 < 6</p><p></p><p>" +
               hundred + "</p>"}},
         "当事人：甲&乙 公司\n“中国”\n第二行\na b < c &unknown; 5 < 6\n" + hundred},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Json row{{"title", "行政处罚决定书"}, {"url", "/beijing/c103570/t1.shtml"}};
        row.update(each.fields);
        // nlohmann/json turns a brace list into an object only if its elements are all pairs that
        // begin with a string, so {row} becomes an array of one row.
        const core::Text body = Json{{"data", {{"total", 1}, {"results", {row}}}}}.dump();
        const ServiceAnswer answer = readServiceAnswer(outcome(200, json, body), context());
        ASSERT_EQ(answer.kind, Kind::page);
        ASSERT_EQ(answer.page.rows.size(), 1U);
        EXPECT_EQ(answer.page.rows[0].decision, each.decision);
    }
}

// A // link borrows the page's scheme, a / link also its host, a bare name its folder, and ?page=2
// its path with the old query dropped. An empty link stays empty instead of becoming the page's
// own address.
TEST(ServiceAnswer, LinksAreResolvedAgainstThePageAsThePageResolvesThem) {
    const std::vector<std::tuple<std::string_view, std::string_view>> cases{
        {"https://other.example/a.html", "https://other.example/a.html"},
        {"//127.0.0.1:47911/a/b.shtml", "http://127.0.0.1:47911/a/b.shtml"},
        {"/a/b.shtml", "http://127.0.0.1:47911/a/b.shtml"},
        {"t1.shtml", "http://127.0.0.1:47911/beijing/c103570/t1.shtml"},
        {"?page=2", "http://127.0.0.1:47911/beijing/c103570/zfxxgk_zdgk.shtml?page=2"},
        {"", ""},
    };
    for (const auto& [link, resolved] : cases) {
        EXPECT_EQ(resolvedLink(link, pageAddress), resolved) << link;
    }
    // This address has no path and so no folder to cut back to; the slash between host and name
    // has to be added.
    EXPECT_EQ(resolvedLink("t1.shtml", "http://127.0.0.1:47911"), "http://127.0.0.1:47911/t1.shtml");
}

}  // namespace
}  // namespace csrc::backfill
