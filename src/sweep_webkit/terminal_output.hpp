// SPDX-License-Identifier: MIT
#pragma once

// What a run writes on its standard streams: text as it is, a line of the
// program's on standard error, and the progress line that a terminal shows
// rewritten in place.

#include <cstdio>
#include <string_view>

#include "core/text.hpp"

namespace csrc::sweep_webkit {

// Written and flushed at once.
void writeOut(std::FILE* stream, std::string_view text);

// "csrc-monitor: " and the line, on standard error.
void sayOnStderr(const core::Text& line);

// One line on the terminal, rewritten as the run goes; nothing where standard
// error is not a terminal.
class ProgressLine {
public:
    ProgressLine();
    bool shown() const { return shown_; }
    void update(const core::Text& line) const;
    void clear() const;

private:
    const bool shown_;
};

}  // namespace csrc::sweep_webkit
