// SPDX-License-Identifier: MIT
#include "state_folder/archive_path.hpp"

#include <optional>

#include "platform/posix/state_files.hpp"
#include "state_folder/seen_entries_folder.hpp"

namespace csrc::state_folder {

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

core::Text seenEntriesFolder(const sweep::SweepOptions& options) {
    return options.stateDir.empty() ? defaultStateFolder() : options.stateDir;
}

}  // namespace csrc::state_folder
