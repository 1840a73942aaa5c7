// SPDX-License-Identifier: MIT
#pragma once

// A run with --search: the archive's entries that match, newest first, as a
// table at the terminal's width, JSON lines or CSV; with --watch, the
// archive screened against a watch list's names.

#include <cstddef>
#include <functional>

#include "core/text.hpp"
#include "sweep/sweep_options.hpp"

namespace csrc::archive_report {

struct SearchRun {
    core::Text archivePath;
    std::size_t width = 80;                         // the terminal's columns, for the table
    std::function<void(const core::Text&)> output;  // standard output
    std::function<void(const core::Text&)> say;     // one line for standard error, without a newline
};

// 0 when something matched (with --watch: any name), 1 when nothing did (and
// it says so on standard error), 2 when the watch list cannot be used and 3
// when the archive could not be searched (and it says why).
int runSearch(const sweep::SweepOptions& options, const SearchRun& run);

}  // namespace csrc::archive_report
