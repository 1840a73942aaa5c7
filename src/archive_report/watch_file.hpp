// SPDX-License-Identifier: MIT
#pragma once

// The watch list --watch names, read from its file as readWatchList reads a
// list. A file that cannot be read, is not UTF-8 or holds no name gives no
// list and the reason, a usage error's.

#include "core/text.hpp"
#include "decisions/watch_list.hpp"

namespace csrc::archive_report {

decisions::WatchListReading readWatchFile(const core::Text& path);

}  // namespace csrc::archive_report
