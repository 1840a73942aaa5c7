// SPDX-License-Identifier: MIT
// A detail page's answer read as a decision, or as the reason it gives none,
// and the fields the archive keeps of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "details/detail_page.hpp"

namespace csrc::testing {
namespace {

using archive::DetailAttachment;
using details::DetailPage;
using details::DetailUnread;

// An invented decision on a company and two persons, the fine shared out by name.
constexpr const char* decision = R"(行政处罚决定书
〔2026〕31号

当事人：青禾远景科技股份有限公司，统一社会信用代码：91330108MA27Y3K8DQ，住所：江苏省南京市玄武区。
林某岳，男，1971年5月出生，时任青禾远景科技股份有限公司董事长，住址：江苏省南京市鼓楼区。
宋某宁，女，1983年2月出生，时任青禾远景科技股份有限公司财务总监，住址：江苏省南京市秦淮区。

依据《证券法》的有关规定，我会对青禾远景科技股份有限公司信息披露违法违规行为进行了立案调查、审理。本案现已调查、审理终结。

根据当事人违法行为的事实、性质、情节与社会危害程度，依据《证券法》第一百九十七条第二款的规定，我会决定：
一、对青禾远景科技股份有限公司责令改正，给予警告，并处以400万元罚款；
二、对林某岳给予警告，并处以150万元罚款；
三、对宋某宁给予警告，并处以50万元罚款。

中国证监会
2026年12月8日)";

// Feeds raw answers to the reader and checks which of its two results comes back, a page or a
// reason.
TEST(DetailAnswer, IsADecisionOrTheReasonThePageGivesNone) {
    struct Case {
        std::string answer;
        bool read;
        std::vector<DetailAttachment> attachments;
    };
    // What decides is whether there is something to read, not the "found" flag: an attachment with
    // a URL is enough even when the flag is false, while a true flag with no text and no
    // attachment is refused. The attachment "c" has no URL and is dropped. An answer that is null
    // or not JSON also gives a reason.
    const std::vector<Case> cases{
        {R"({"found": true, "text": "正文", "number": "〔2026〕1号", "attachments": []})", true, {}},
        {R"({"found": true, "text": "", "attachments": [{"name": "决定书.pdf", "url": "https://x/a.pdf"}]})",
         true,
         {{"决定书.pdf", "https://x/a.pdf"}}},
        {R"({"found": false, "text": "", "attachments": [{"name": "b.pdf", "url": "https://x/b.pdf"}, {"name": "c"}]})",
         true,
         {{"b.pdf", "https://x/b.pdf"}}},
        {R"({"found": true, "text": "", "number": "", "attachments": []})", false, {}},
        {R"({"found": false, "text": "", "number": "", "attachments": []})", false, {}},
        {"null", false, {}},
        {"<html>", false, {}},
    };
    for (const Case& each : cases) {
        const details::DetailRead read = details::readDetailAnswer(each.answer);
        // Ends the test on a wrong kind of result, since the else branch below would throw if it
        // took the wrong alternative. The answer is printed to identify the case.
        ASSERT_EQ(std::holds_alternative<DetailPage>(read), each.read) << each.answer;
        if (const auto* const page = std::get_if<DetailPage>(&read)) {
            EXPECT_EQ(page->attachments, each.attachments) << each.answer;
        } else {
            // The wording is left open; the reason just must not be empty.
            EXPECT_FALSE(std::get<DetailUnread>(read).why.empty()) << each.answer;
        }
    }
}

TEST(DetailAnswer, GivesTheArchiveTheTextsPartiesMeasuresTotalsDateAndNumber) {
    // The page's own number is left empty here, so the number expected below has to come from the
    // text.
    const DetailPage page{decision, "", {{"附件.pdf", "https://x/f.pdf"}}};
    const archive::EntryDetails details = details::detailsOf(page, 2, "2026-12-18T12:00:00+08:00");
    EXPECT_EQ(details.source, archive::DetailSource::detailPage);
    EXPECT_EQ(details.text, decision);
    // The loop and the later checks index into the parties, so a wrong count must stop the test
    // first.
    ASSERT_EQ(details.parties.size(), 3U);
    struct Party {
        std::string name, kind;
        std::optional<std::string> role;
        std::optional<int> born;
        std::optional<std::string> code;
    };
    // Roles are expected without the leading 时任, and birth years without the month. Only the
    // company has a credit code.
    const std::vector<Party> parties{
        {"青禾远景科技股份有限公司", "company", std::nullopt, std::nullopt, "91330108MA27Y3K8DQ"},
        {"林某岳", "person", "青禾远景科技股份有限公司董事长", 1971, std::nullopt},
        {"宋某宁", "person", "青禾远景科技股份有限公司财务总监", 1983, std::nullopt}};
    for (std::size_t i = 0; i < parties.size(); ++i) {
        EXPECT_EQ(details.parties[i].name, parties[i].name);
        EXPECT_EQ(details.parties[i].kind, parties[i].kind);
        EXPECT_EQ(details.parties[i].role, parties[i].role);
        EXPECT_EQ(details.parties[i].birthYear, parties[i].born);
        EXPECT_EQ(details.parties[i].creditCode, parties[i].code);
    }
    // Gives the amount of the party's first fine, or nothing when it has none. The last return
    // spells out its type because both returns of the lambda must agree.
    const auto fineOf = [](const archive::DetailParty& party) {
        for (const archive::DetailMeasure& measure : party.measures) {
            if (measure.kind == "fine") {
                return measure.amount;
            }
        }
        return std::optional<core::Text>{};
    };
    // 400万元 is 400 times 10,000, written out in yuan as 4000000.
    EXPECT_EQ(fineOf(details.parties[0]), "4000000");
    EXPECT_EQ(fineOf(details.parties[2]), "500000");
    // The total adds up the three fines: 4,000,000 + 1,500,000 + 500,000 = 6,000,000.
    EXPECT_EQ(details.fine, "6000000");
    // The text orders no confiscation, which is kept as no value and not as a zero.
    EXPECT_EQ(details.confiscation, std::nullopt);
    // The day is padded to two digits: 12月8日 becomes 12-08.
    EXPECT_EQ(details.decisionDate, "2026-12-08");
    EXPECT_EQ(details.documentNumber, "〔2026〕31号");
    EXPECT_EQ(details.attachments, page.attachments);
    EXPECT_EQ(details.attempts, 2);
    EXPECT_EQ(details.failure, std::nullopt);

    // The page's own 文号 stands before the text's; an attachment alone gives no fields.
    const archive::EntryDetails numbered = details::detailsOf(DetailPage{decision, "沪〔2026〕9号", {}}, 1, "x");
    EXPECT_EQ(numbered.documentNumber, "沪〔2026〕9号");
    const archive::EntryDetails attachmentOnly = details::detailsOf(DetailPage{"", "", page.attachments}, 1, "x");
    // An empty text is stored as no text, which keeps it apart from one that was read.
    EXPECT_EQ(attachmentOnly.text, std::nullopt);
    EXPECT_TRUE(attachmentOnly.parties.empty());
    EXPECT_EQ(attachmentOnly.fine, std::nullopt);
}

// Covers a failure with nothing before it and a failure after a successful reading.
TEST(DetailAnswer, AFailedReadingKeepsWhatTheEarlierOneFoundAndCountsItsAttempt) {
    const archive::EntryDetails first = details::failedReading(std::nullopt, "HTTP 404", "2026-12-18T12:00:00+08:00");
    EXPECT_EQ(first.failure, "HTTP 404");
    // With no earlier details the count starts at 1.
    EXPECT_EQ(first.attempts, 1);
    archive::EntryDetails earlier = details::detailsOf(DetailPage{decision, "", {}}, 1, "2026-12-17T12:00:00+08:00");
    const archive::EntryDetails again = details::failedReading(earlier, "timed out", "2026-12-18T12:00:00+08:00");
    // The parties found earlier survive the failed attempt, while the count goes from 1 to 2 and
    // the time and reason are those of the new attempt.
    EXPECT_EQ(again.parties, earlier.parties);
    EXPECT_EQ(again.attempts, 2);
    EXPECT_EQ(again.lastAttempt, "2026-12-18T12:00:00+08:00");
    EXPECT_EQ(again.failure, "timed out");
}

}  // namespace
}  // namespace csrc::testing
