// SPDX-License-Identifier: MIT
#include "archive_report/watch_file.hpp"

#include <cstddef>
#include <optional>
#include <utility>

#include "core/translation.hpp"
#include "platform/posix/state_files.hpp"

namespace csrc::archive_report {

namespace {

// Far more than a list of names a person keeps.
constexpr std::size_t largestWatchFile = 16 * 1024 * 1024;

// A reading without a list carries the reason instead, and callers tell the two apart by testing
// `list`.
decisions::WatchListReading failed(core::Text why) { return decisions::WatchListReading{std::nullopt, std::move(why)}; }

}  // namespace

// Fails in two stages, reading the file and then making a list of its content. Either way the
// error is a full message that runSearch can print unchanged.
decisions::WatchListReading readWatchFile(const core::Text& path) {
    const platform::posix::FileContent content = platform::posix::readWholeFile(path, largestWatchFile);
    switch (content.kind) {
        case platform::posix::FileContent::Kind::absent:
            return failed(core::filledIn(core::translated("the watch list {path} does not exist"), {{"path", path}}));
        case platform::posix::FileContent::Kind::failed:
            // The reason names the file.
            return failed(
                core::filledIn(core::translated("cannot read the watch list: {why}"), {{"why", content.text}}));
        // Only this case goes past the switch. For a failed read the same `text` member holds the
        // reason, so it must not be taken for a list.
        case platform::posix::FileContent::Kind::read:
            break;
    }
    decisions::WatchListReading reading = decisions::readWatchList(content.text);
    // readWatchList is given the content alone, so the path is added to its reason here.
    if (!reading.list) {
        return failed(
            core::filledIn(core::translated("--watch {path}: {why}"), {{"path", path}, {"why", reading.error}}));
    }
    return reading;
}

}  // namespace csrc::archive_report
