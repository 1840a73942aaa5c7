// SPDX-License-Identifier: MIT
#include "state_folder/archive_path.hpp"

#include <optional>

#include "platform/posix/state_files.hpp"

namespace csrc::state_folder {

// Chooses where the archive and the old seen entries lie: a path named in the options goes before
// a folder named there, and that before the user's own folders. Each function answers with an
// empty text when it has no place to name, so callers must test for that.
core::Text archivePath(const sweep::SweepOptions& options) {
    if (!options.archiveFile.empty()) {
        return options.archiveFile;
    }
    if (!options.stateDir.empty()) {
        return options.stateDir + "/" + core::Text{archiveFileName};
    }
    const std::optional<core::Text> data = platform::posix::userDataHome();
    return data ? *data + "/csrc-monitor/" + core::Text{archiveFileName} : core::Text{};
}

core::Text ownArchiveFolder(const sweep::SweepOptions& options) {
    if (!options.archiveFile.empty()) {
        return {};
    }
    const core::Text path = archivePath(options);
    // A path that is not empty has a slash before the file name, so "/s/archive.sqlite3" gives
    // "/s".
    return path.substr(0, path.empty() ? 0 : path.rfind('/'));
}

core::Text seenEntriesFolder(const sweep::SweepOptions& options) {
    if (!options.stateDir.empty()) {
        return options.stateDir;
    }
    const std::optional<core::Text> state = platform::posix::userStateHome();
    return state ? *state + "/csrc-monitor" : core::Text{};
}

}  // namespace csrc::state_folder
