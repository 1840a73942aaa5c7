// SPDX-License-Identifier: MIT
#pragma once

// A decision that is only an attachment: when a read page's PDF attachment is
// read for the decision's text, which one, and how the page hands it over.
//
// A page whose body holds no decision (fewer than decisionTextMinimum
// characters, or no sentence that opens a decision) and that links a PDF (a
// path ending in .pdf) on the site itself has its first such PDF fetched by
// attachmentFetchScript, in the loaded page, same-origin as the page's own
// requests; attachmentText reads the script's answer and has the PDF's text
// read by the AttachmentReading's reader (pdftotext in the program). That
// text is then the decision's text, read as a page's body is.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>

#include "core/text.hpp"
#include "details/detail_page.hpp"

namespace csrc::details {

struct AttachmentUnread {
    core::Text why;  // in English, for the log
};
using AttachmentText = std::variant<core::Text, AttachmentUnread>;

struct AttachmentReading {
    core::Text siteHost;
    // The text of a PDF's bytes; empty: no attachment is read.
    std::function<AttachmentText(std::string_view pdf)> readText;
    std::size_t byteLimit = 0;  // the largest PDF fetched
};

// The address of the PDF to read for the page's decision, or nothing.
std::optional<core::Text> pdfToRead(const DetailPage& page, const core::Text& siteHost);

// The script that fetches `url` and answers JSON: {"status", "size", "data":
// the bytes in base64} (no data past `byteLimit` bytes or for an HTTP error),
// or {"error"} when the fetch threw. ASCII only, as every page script.
core::Text attachmentFetchScript(const core::Text& url, std::size_t byteLimit);

// The PDF's text from the fetch script's answer, or why there is none: an
// answer without the bytes of a PDF, the reader's failure, a text of
// nothing but white space (a scan).
AttachmentText attachmentText(const AttachmentReading& reading, const core::Text& url, std::string_view answer);

}  // namespace csrc::details
