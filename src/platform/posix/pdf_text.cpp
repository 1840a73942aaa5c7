// SPDX-License-Identifier: MIT
#include "platform/posix/pdf_text.hpp"

#include <array>
#include <string>

#include "platform/posix/bounded_command.hpp"

namespace csrc::platform::posix {

namespace {

// Hands a PDF to an outside program and turns each way the run can end into the text or one
// English sentence saying why there is none. readPdfText checks the input size, runs the program
// through runBoundedProgram, then judges the result; mebibytes rounds down to whole MiB for its
// messages.
core::Text mebibytes(std::size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

}  // namespace

std::variant<core::Text, PdfTextFailure> readPdfText(std::string_view pdf, const PdfTextLimits& limits,
                                                     const core::Text& program) {
    if (pdf.size() > limits.pdfBytes) {
        return PdfTextFailure{"the PDF is larger than " + mebibytes(limits.pdfBytes)};
    }
    // "-" twice: the PDF from standard input, the text to standard output;
    // -q keeps its complaints about a damaged file off the run's log.
    const std::array<core::Text, 9> arguments{program, "-q", "-enc", "UTF-8", "-nopgbrk", "-eol", "unix", "-", "-"};
    const ProgramRun ran = runBoundedProgram(arguments, pdf, limits.bound, limits.textBytes);
    // Looked at before the kind of end, or a program ended for writing too much would be reported
    // only by how it ended.
    if (ran.outputCut) {
        return PdfTextFailure{"the PDF's text is longer than " + mebibytes(limits.textBytes)};
    }
    switch (ran.end.kind) {
        case CommandEnd::Kind::exited:
            // Any other exit status discards the output, even if some text had come.
            if (ran.end.code == 0) {
                return ran.output;
            }
            return PdfTextFailure{program + " could not read the PDF (exit status " + std::to_string(ran.end.code) +
                                  ")"};
        case CommandEnd::Kind::signalled:
            return PdfTextFailure{program + " was ended by signal " + std::to_string(ran.end.code)};
        case CommandEnd::Kind::timedOut:
            // Whole seconds: a bound of 20000 ms reads "20 s".
            return PdfTextFailure{program + " did not end within " + std::to_string(limits.bound.count() / 1000) +
                                  " s"};
        case CommandEnd::Kind::notStarted:
            break;
    }
    return PdfTextFailure{ran.end.why + " (Debian package poppler-utils)"};
}

}  // namespace csrc::platform::posix
