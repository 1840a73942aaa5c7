// SPDX-License-Identifier: MIT
#include "archive/archive_files.hpp"

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace csrc::archive {

namespace fs = std::filesystem;

namespace {

// SQLite names its log and shared-memory file by adding these to the database's path, so they have
// to follow the database to its new name.
constexpr std::array<std::string_view, 2> companions{"-wal", "-shm"};

Failure fileFailure(std::string_view doing, const fs::path& path, const std::error_code& error) {
    return Failure{Failure::Kind::failed, core::Text{doing} + " " + path.string() + ": " + error.message()};
}

// Looks at the name itself without following a symbolic link, so a dangling link counts as there.
// So does a path whose status can't be read: only a definite "not found" gives false.
bool isThere(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

enum class Moved { done, taken, failed };

// Renames without replacing: a hard link fails when the target exists,
// where a rename would silently replace it. On a file system without hard
// links, a rename after a look.
Moved moveWithoutReplacing(const fs::path& from, const fs::path& to, std::error_code& error) {
    fs::create_hard_link(from, to, error);
    if (!error) {
        // Until this succeeds the file has both names; if it fails, both stay and the move counts
        // as failed.
        fs::remove(from, error);
        return error ? Moved::failed : Moved::done;
    }
    if (error == std::errc::file_exists) {
        return Moved::taken;
    }
    if (isThere(to)) {
        return Moved::taken;
    }
    error.clear();
    fs::rename(from, to, error);
    return error ? Moved::failed : Moved::done;
}

}  // namespace

Outcome makeFolderOf(const core::Text& databasePath) {
    const fs::path folder = fs::path{databasePath}.parent_path();
    if (folder.empty()) {
        return std::nullopt;
    }
    std::vector<fs::path> missing;
    // Collects from the innermost folder upwards: for /a/b/c/x.sqlite3 with only /a there, it
    // holds /a/b/c, then /a/b.
    for (fs::path at = folder; !at.empty() && !isThere(at); at = at.parent_path()) {
        missing.push_back(at);
        // A root is its own parent, so the walk would never end without this.
        if (at == at.parent_path()) {
            break;
        }
    }
    // Outermost first, since create_directory makes one level at a time. Folders that were there
    // before keep their permissions.
    for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
        std::error_code error;
        // The folder holds what the team watches: nobody else's business.
        if (!fs::create_directory(*made, error) && error) {
            return fileFailure("could not make the folder", *made, error);
        }
        fs::permissions(*made, fs::perms::owner_all, fs::perm_options::replace, error);
        if (error) {
            return fileFailure("could not restrict the folder", *made, error);
        }
    }
    return std::nullopt;
}

Result<std::chrono::sys_seconds> modifiedTime(const core::Text& path) {
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(path, error);
    if (error) {
        return fileFailure("could not read the time of", path, error);
    }
    return std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(written));
}

// Tries `base`, then `base`-2, `base`-3 and so on until the database gets a free name. The caller
// closes its connection first.
Result<core::Text> moveAside(const core::Text& databasePath, const core::Text& stamp) {
    const core::Text base = databasePath + ".unreadable-" + stamp;
    for (int attempt = 1;; ++attempt) {
        const core::Text target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // A name is free only when its -wal and -shm are free too, so that the three files keep
        // one stem.
        bool taken = isThere(target);
        for (const std::string_view suffix : companions) {
            taken = taken || isThere(target + core::Text{suffix});
        }
        if (taken) {
            continue;
        }
        std::error_code error;
        const Moved moved = moveWithoutReplacing(databasePath, target, error);
        // Another program took the name after the look above.
        if (moved == Moved::taken) {
            continue;
        }
        if (moved == Moved::failed) {
            return fileFailure("could not move aside", databasePath, error);
        }
        // A log left where the new database will be would be read into it.
        for (const std::string_view suffix : companions) {
            const core::Text companion = databasePath + core::Text{suffix};
            // The database has its new name by now, so a taken companion name is a failure and not
            // a reason to try the next number.
            if (isThere(companion) &&
                moveWithoutReplacing(companion, target + core::Text{suffix}, error) != Moved::done) {
                return fileFailure("could not move aside", companion,
                                   error ? error : std::make_error_code(std::errc::file_exists));
            }
        }
        return target;
    }
}

}  // namespace csrc::archive
