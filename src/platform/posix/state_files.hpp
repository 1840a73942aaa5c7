// SPDX-License-Identifier: MIT
#pragma once

// Files that more than one process may use at once: a lock that one holder at
// a time takes, a file read whole, a file replaced whole (a reader sees the
// old one or the new one, never a part), a file renamed aside without
// replacing another, and the user's state folder.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

#include "core/text.hpp"
#include "platform/posix/unique_fd.hpp"

namespace csrc::platform::posix {

// Names the file and the system's reason, in English.
struct FileFailure {
    core::Text why;
};

// An exclusive lock (flock) on a file of its own, held while the object lives
// and let go by the system when the process ends however it ends.
class FileLock {
public:
    // Creates the lock file when it is missing; waits up to `bound` while
    // another holder has it.
    static std::variant<FileLock, FileFailure> take(const core::Text& path, std::chrono::milliseconds bound);

private:
    explicit FileLock(UniqueFd fd) : fd_{std::move(fd)} {}
    UniqueFd fd_;
};

struct FileContent {
    enum class Kind { absent, read, failed };
    Kind kind = Kind::absent;
    core::Text text;  // read: the content; failed: why not
    // The local day the file was last changed, YYYY-MM-DD; empty when absent.
    core::Text changedOn{};
};

// A file of more than `limit` bytes is not read, nor anything that is not a
// regular file (a FIFO would block the read, a device never end).
FileContent readWholeFile(const core::Text& path, std::size_t limit);

// Links `path` under `keptAs` as well, replacing what was there: the file
// that a following replaceFile of `path` replaces stays as `keptAs`. Nothing
// to do when `path` is absent.
std::optional<FileFailure> keepCopy(const core::Text& path, const core::Text& keptAs);

// Writes a new file beside `path`, syncs it to the disk and renames it over
// `path`. A new file's mode is 0666 less the process's umask.
std::optional<FileFailure> replaceFile(const core::Text& path, std::string_view content);

// Renames `path` to `target`, or to target-2, target-3, … when that name is
// taken; gives the name it now has.
std::variant<core::Text, FileFailure> renameAside(const core::Text& path, const core::Text& target);

// Creates the folder and any missing parent; each folder made gets `mode`,
// and the folder itself, made now or before, gets it too when this user owns it.
std::optional<FileFailure> makeFolders(const core::Text& path, mode_t mode);

// The local day of a moment, YYYY-MM-DD; empty when it cannot be told.
core::Text localDayOf(time_t seconds);

// $XDG_STATE_HOME when it is an absolute path, else $HOME/.local/state (the
// home from the user database when HOME is not set); nothing when no home is
// known.
std::optional<core::Text> userStateHome();

// The same for $XDG_DATA_HOME and $HOME/.local/share.
std::optional<core::Text> userDataHome();

}  // namespace csrc::platform::posix
