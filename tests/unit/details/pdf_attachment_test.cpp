// SPDX-License-Identifier: MIT
// A decision that is only a PDF attachment: when its PDF is read, which, and
// what becomes of the page's answer with the PDF's bytes.
#include "details/pdf_attachment.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "details/base64_bytes.hpp"
#include "unit/details/invented_decision.hpp"

namespace csrc::testing {
namespace {

using archive::DetailAttachment;
using details::AttachmentUnread;
using details::DetailPage;

// Both the addresses on the site and the look-alike host below begin with this text, so comparing
// beginnings alone would not tell them apart.
constexpr const char* site = "https://www.csrc.gov.cn";

TEST(PdfAttachment, IsReadWhenTheBodyHoldsNoDecisionAndTheFirstPdfOnTheSiteIsTheOne) {
    const std::string pdf = std::string{site} + "/files/a.pdf";
    // In read, nothing means that no PDF is to be fetched for the page.
    struct Case {
        const char* what;
        std::string text;
        std::vector<DetailAttachment> attachments;
        std::optional<std::string> read;
    };
    // The long body names a decision without making one, so neither length nor the word is enough
    // to skip the PDF. Of three attachments, b.PDF?v=2 is taken: the Word file is passed over,
    // capitals and the query don't matter, and the first PDF wins over the later one. In
    // /get?file=a.pdf the ending stands only in the query, so it does not count.
    const std::vector<Case> cases{
        {"no body", "", {{"决定书.pdf", pdf}}, pdf},
        {"a placeholder", "见附件", {{"决定书.pdf", pdf}}, pdf},
        {"a long body that decides nothing",
         std::string(40, 'x') + "本局公告了行政处罚决定书的附件，请下载查阅。" + std::string(60, 'y'),
         {{"决定书.pdf", pdf}},
         pdf},
        {"the decision in the body", inventedDecision, {{"决定书.pdf", pdf}}, std::nullopt},
        {"a Word file first, the PDF's name in capitals with a query",
         "",
         {{"决定书.docx", std::string{site} + "/files/a.docx"},
          {"决定书.PDF", std::string{site} + "/files/b.PDF?v=2"},
          {"另一份.pdf", pdf}},
         std::string{site} + "/files/b.PDF?v=2"},
        {"a PDF on another host", "", {{"决定书.pdf", "https://www.csrc.gov.cn.example/a.pdf"}}, std::nullopt},
        {"a link whose query names a PDF", "", {{"下载", std::string{site} + "/get?file=a.pdf"}}, std::nullopt},
        {"no attachment", "", {}, std::nullopt},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(details::pdfToRead(DetailPage{each.text, "", each.attachments}, site), each.read) << each.what;
    }
}

TEST(PdfAttachment, TheFetchScriptIsAsciiAndCarriesTheAddressAsAStringOfItsOwn) {
    // The address holds both characters outside ASCII and a quote, which would end the string
    // early if it were not escaped.
    const std::string script = details::attachmentFetchScript(std::string{site} + "/files/决定书\".pdf", 1024);
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the cast.
    EXPECT_TRUE(std::ranges::all_of(script, [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    EXPECT_NE(script.find(R"(fetch("https://www.csrc.gov.cn/files/\u51b3\u5b9a\u4e66\".pdf")"), std::string::npos);
    EXPECT_NE(script.find("var limit = 1024;"), std::string::npos);
}

TEST(PdfAttachment, AnAnswerGivesThePdfsTextOrWhyItGivesNone) {
    const std::string url = std::string{site} + "/files/a.pdf";
    std::vector<std::string> given;
    // The limit of 1024 bytes is what the answer with a size of 4096 goes over. The reader notes
    // the bytes it is given, so a case can tell whether it was asked at all.
    const details::AttachmentReading reading{
        site,
        [&](std::string_view bytes) -> details::AttachmentText {
            given.emplace_back(bytes);
            if (bytes == "%PDF-1.4 decision") {
                return std::string{inventedDecision};
            }
            if (bytes == "%PDF-1.4 scan") {
                // Blanks, line breaks, a form feed and the wide space U+3000: a text of nothing
                // but these counts as no text, although the reader succeeded.
                return std::string{" \n\f\u3000\n"};
            }
            return AttachmentUnread{"pdftotext could not read the PDF (exit status 1)"};
        },
        1024};
    struct Case {
        std::string answer;
        std::optional<std::string> text;  // nothing: a reason that holds `why`
        const char* why;
        bool readerAsked;
    };
    // The reader is asked only in the first three cases. The others end earlier: bytes that are
    // not a PDF, an error status, a size over the limit that comes without data, data that is not
    // base64, an error from the fetch, and an answer that is not JSON.
    const std::vector<Case> cases{
        {R"({"status": 200, "size": 17, "data": "JVBERi0xLjQgZGVjaXNpb24="})", inventedDecision, "", true},
        {R"({"status": 200, "size": 16, "data": "JVBERi0xLjQgZGFtYWdlZA=="})", std::nullopt, "exit status 1", true},
        {R"({"status": 200, "size": 13, "data": "JVBERi0xLjQgc2Nhbg=="})", std::nullopt, "holds no text", true},
        {R"({"status": 200, "size": 6, "data": "PGh0bWw+"})", std::nullopt, "is not a PDF", false},
        {R"({"status": 404, "size": 0})", std::nullopt, "answered HTTP 404", false},
        {R"({"status": 200, "size": 4096})", std::nullopt, "larger than", false},
        {R"({"status": 200, "size": 17, "data": "JVBERi0x!!"})", std::nullopt, "no answer that could be read", false},
        {R"({"error": "TypeError: Load failed"})", std::nullopt, "could not be fetched: TypeError", false},
        {"Error: the page did not answer", std::nullopt, "no answer that could be read", false},
    };
    for (const Case& each : cases) {
        // Emptied for each case, so that what it holds afterwards belongs to this answer alone.
        given.clear();
        const details::AttachmentText read = details::attachmentText(reading, url, each.answer);
        EXPECT_EQ(given.empty(), !each.readerAsked) << each.answer;
        if (each.text) {
            // The reason is taken out only when the assertion fails, so std::get is not reached
            // while the text is there.
            ASSERT_TRUE(std::holds_alternative<std::string>(read)) << std::get<AttachmentUnread>(read).why;
            EXPECT_EQ(std::get<std::string>(read), *each.text);
        } else {
            ASSERT_TRUE(std::holds_alternative<AttachmentUnread>(read)) << each.answer;
            const std::string& why = std::get<AttachmentUnread>(read).why;
            // The reason begins with the attachment's address, so it can be understood on its own.
            EXPECT_TRUE(why.starts_with(url) && why.find(each.why) != std::string::npos) << why;
        }
    }
}

TEST(Base64Bytes, DecodesPaddedBase64AndNothingElse) {
    // An empty text decodes to no bytes, which differs from a refusal. The length 4 is needed
    // because the bytes begin with a zero, which would end a plain literal. Refused are a length
    // that is no multiple of four, data after padding, padding in the middle and a character
    // outside the alphabet.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"", ""},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"AP8+/w==", std::string{"\x00\xff\x3e\xff", 4}},
        {"Zm9", std::nullopt},
        {"Zg=v", std::nullopt},
        {"Zg==Zg==", std::nullopt},
        {"Z!==", std::nullopt},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(details::decodeBase64(text), bytes) << text;
    }
}

}  // namespace
}  // namespace csrc::testing
