// SPDX-License-Identifier: MIT
#pragma once

// The text of a PDF, as poppler's pdftotext (Debian: poppler-utils) reads it:
// in reading order, as UTF-8, without page breaks. The PDF goes to it on its
// standard input and the text comes back on its standard output, so that no
// file is written and nothing of the PDF's becomes an argument.

#include <chrono>
#include <cstddef>
#include <string_view>
#include <variant>

#include "core/text.hpp"

namespace csrc::platform::posix {

struct PdfTextLimits {
    std::size_t pdfBytes = 20 * 1024 * 1024;
    std::size_t textBytes = 4 * 1024 * 1024;
    std::chrono::milliseconds bound{20'000};
};

struct PdfTextFailure {
    core::Text why;  // in English
};

// The text, or why there is none. `program` is pdftotext's path, or a name
// looked up in PATH.
std::variant<core::Text, PdfTextFailure> readPdfText(std::string_view pdf, const PdfTextLimits& limits = {},
                                                     const core::Text& program = "pdftotext");

}  // namespace csrc::platform::posix
