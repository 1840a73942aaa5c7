// SPDX-License-Identifier: MIT
#include "sweep_webkit/terminal_output.hpp"

#include <unistd.h>

namespace csrc::sweep_webkit {

// Writes by length, since a string_view need not end in a null character.
void writeOut(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

void sayOnStderr(const core::Text& line) { writeOut(stderr, "csrc-monitor: " + line + "\n"); }

ProgressLine::ProgressLine() : shown_{isatty(STDERR_FILENO) == 1} {}

void ProgressLine::update(const core::Text& line) const {
    if (shown_) {
        // The carriage return goes back to the line's start, and the escape sequence erases what a
        // longer earlier line left behind.
        writeOut(stderr, "\r" + line + "\x1b[K");
    }
}

void ProgressLine::clear() const {
    if (shown_) {
        writeOut(stderr, "\r\x1b[K");
    }
}

}  // namespace csrc::sweep_webkit
