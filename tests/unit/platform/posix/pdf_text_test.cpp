// SPDX-License-Identifier: MIT
// A PDF's text through pdftotext, and what a program that fails, hangs,
// writes too much or is missing gives instead.
#include "platform/posix/pdf_text.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace csrc::platform::posix {
namespace {

using namespace std::chrono_literals;

// A one-page PDF that shows `shown` (WinAnsi bytes) in Helvetica, which no
// text extractor needs embedded.
std::string pdfShowing(const std::string& shown) {
    // The text goes into a PDF string literal as it is, so it must not contain a backslash or
    // unbalanced parentheses.
    const std::string content = "BT /F1 12 Tf 50 700 Td (" + shown + ") Tj ET";
    const std::vector<std::string> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 "
        "0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the "N 0 obj" line.
        // The header is 9 bytes long, which makes the first offset 9.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t table = pdf.size();
    // The table has one entry more than there are objects, because entry 0 is the head of the free
    // list: five objects give "0 6".
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        // A cross-reference entry is exactly 20 bytes, as readers may seek by that size. Ten
        // digits, five digits, the letter, three blanks and the line end make 20, and the
        // terminating null makes 21.
        std::array<char, 21> line{};
        std::snprintf(line.data(), line.size(), "%010zu 00000 n \n", offset);
        pdf += line.data();
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

// Gives each test a folder for the scripts that take pdftotext's place, so failures can be
// provoked without a broken installation.
class PdfTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("pdf-text-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // A program that stands in for pdftotext: a shell script of `body`.
    core::Text program(const std::string& name, const std::string& body) const {
        const std::filesystem::path path = folder_ / name;
        // The temporary stream closes the script at the end of this statement. That must happen
        // before it is run, since Linux refuses to execute a file that is open for writing.
        std::ofstream{path} << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }

    std::filesystem::path folder_;
};

TEST_F(PdfTextTest, PdftotextReadsThePdfsTextAsUtf8) {
    ASSERT_EQ(::access("/usr/bin/pdftotext", X_OK), 0) << "pdftotext is missing (Debian package poppler-utils)";
    // The bytes E9 and B0 are é and ° in WinAnsi. The literal is split because the "c" of "cision"
    // is a hexadecimal digit and would be read as part of the escape.
    const auto text =
        readPdfText(pdfShowing("D\xe9"
                               "cision n\xb0 7"));
    // The streamed message is evaluated only when the assertion fails, so std::get does not throw
    // on a result that holds text.
    ASSERT_TRUE(std::holds_alternative<core::Text>(text)) << std::get<PdfTextFailure>(text).why;
    // Each page ends in line ends of its own.
    const core::Text& read = std::get<core::Text>(text);
    // If the text were nothing but line ends, find_last_not_of would give npos, and npos + 1 wraps
    // to 0, leaving an empty string to compare.
    EXPECT_EQ(read.substr(0, read.find_last_not_of('\n') + 1), "D\u00e9cision n\u00b0 7");
}

TEST_F(PdfTextTest, ThePdfGoesOnStandardInputAndTheTextComesFromStandardOutput) {
    // cat writes back while it is still being fed, and 200,000 bytes exceed the usual 64 KiB pipe.
    // Writing the whole PDF before reading any output would leave both sides waiting for each
    // other.
    const core::Text pdf = "%PDF-1.4\n" + std::string(200'000, 'x');
    const auto text = readPdfText(pdf, {}, program("echoes", "exec cat"));
    ASSERT_TRUE(std::holds_alternative<core::Text>(text)) << std::get<PdfTextFailure>(text).why;
    EXPECT_EQ(std::get<core::Text>(text), pdf);
}

TEST_F(PdfTextTest, AProgramThatFailsHangsWritesTooMuchOrIsMissingGivesWhy) {
    PdfTextLimits limits;
    limits.bound = 300ms;
    limits.textBytes = 1000;
    // "%PDF-1.4" is 8 bytes, so a limit of 4 refuses the PDF itself, while the other limits stay
    // as they are.
    PdfTextLimits small = limits;
    small.pdfBytes = 4;
    struct Case {
        core::Text program;
        PdfTextLimits limits;
        const char* why;
    };
    // Each case trips one failure. The first script drains its input before exiting, so its exit
    // status is what gets reported. "hangs" and "chatters" use exec so that the program replaces
    // the shell; the first outlasts the 300 ms bound and the second soon passes 1000 bytes.
    const std::vector<Case> cases{
        {program("fails", "cat >/dev/null; exit 1"), limits, "could not read the PDF (exit status 1)"},
        {program("hangs", "exec sleep 30"), limits, "did not end within"},
        {program("chatters", "exec yes"), limits, "longer than"},
        {(folder_ / "absent").string(), limits, "(Debian package poppler-utils)"},
        {program("echoes", "exec cat"), small, "larger than"},
    };
    for (const Case& each : cases) {
        const auto started = std::chrono::steady_clock::now();
        const auto text = readPdfText("%PDF-1.4", each.limits, each.program);
        ASSERT_TRUE(std::holds_alternative<PdfTextFailure>(text)) << each.program;
        EXPECT_NE(std::get<PdfTextFailure>(text).why.find(each.why), std::string::npos)
            << std::get<PdfTextFailure>(text).why;
        // Well below the 30 s sleep, so a bound that did not work would be noticed.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << each.program;
    }
}

}  // namespace
}  // namespace csrc::platform::posix
