// SPDX-License-Identifier: MIT
#include "platform/posix/state_files.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <thread>
#include <vector>

namespace csrc::platform::posix {

namespace {

// Lets processes share state files, taking turns through flock and swapping whole files through
// link and rename. FileLock::take keeps the locked descriptor inside the object it returns, so the
// lock lasts as long as that descriptor. readWholeFile takes no lock itself: replaceFile finishes
// and syncs a temporary file before renaming it into place. keepCopy has to run before
// replaceFile, while the path still names the old content. System errors become English sentences
// through failure(), so errno must be saved before any call that may change it.
constexpr std::chrono::milliseconds lockRetry{20};

core::Text reason(int error) { return std::error_code{error, std::generic_category()}.message(); }

FileFailure failure(std::string_view doing, const core::Text& path, int error) {
    return FileFailure{core::Text{doing} + " " + path + ": " + reason(error)};
}

// "state" lies in ".", "/state" in "/" and "/a/state" in "/a". The slash at position 0 is a case
// of its own because cutting there would leave an empty path.
core::Text folderOf(const core::Text& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == core::Text::npos) {
        return ".";
    }
    return slash == 0 ? core::Text{"/"} : path.substr(0, slash);
}

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write may take only part: when 4 of 10 bytes went out, the next turn starts at the
        // fifth.
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// So that the rename itself survives a crash.
void syncFolder(const core::Text& folder) {
    const UniqueFd fd{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // Best effort: the rename has already happened by now, so a folder that cannot be opened or
    // synced is not reported.
    if (fd) {
        ::fsync(fd.get());
    }
}

}  // namespace

std::variant<FileLock, FileFailure> FileLock::take(const core::Text& path, std::chrono::milliseconds bound) {
    // An flock belongs to the open file, not to the process, so a started program that inherited
    // the descriptor could hold the lock after its owner is gone; O_CLOEXEC prevents that.
    UniqueFd fd{::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666)};
    if (!fd) {
        return failure("could not open the lock", path, errno);
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // LOCK_NB makes flock return at once instead of waiting without end, so the loop can keep to
    // the bound by trying again every lockRetry.
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error != EWOULDBLOCK) {
            return failure("could not lock", path, error);
        }
        // Tested only after a failed try, so a bound of zero still tries once. The message rounds
        // down, 1500 ms giving "1 s or more".
        if (std::chrono::steady_clock::now() >= deadline) {
            return FileFailure{"another run has held " + path + " for " + std::to_string(bound.count() / 1000) +
                               " s or more"};
        }
        std::this_thread::sleep_for(lockRetry);
    }
    return FileLock{std::move(fd)};
}

core::Text localDayOf(time_t seconds) {
    struct tm parts {};
    if (::localtime_r(&seconds, &parts) == nullptr) {
        return {};
    }
    char day[16];
    if (std::strftime(day, sizeof day, "%Y-%m-%d", &parts) == 0) {
        return {};
    }
    return day;
}

FileContent readWholeFile(const core::Text& path, std::size_t limit) {
    // Not blocking: opening a FIFO waits for a writer that may never come.
    const UniqueFd fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (!fd) {
        if (errno == ENOENT) {
            return FileContent{FileContent::Kind::absent, {}};
        }
        // Saved first, because the stat below may set errno anew and the message would then give
        // the wrong reason.
        const int error = errno;
        // When it was last written, if that can still be seen.
        struct stat status {};
        return FileContent{FileContent::Kind::failed, failure("could not open", path, error).why,
                           ::stat(path.c_str(), &status) == 0 ? localDayOf(status.st_mtime) : core::Text{}};
    }
    struct stat status {};
    // Asks the open descriptor, not the path, so the checks hold for the very file that is read
    // even if another is renamed over the path meanwhile.
    if (::fstat(fd.get(), &status) != 0) {
        return FileContent{FileContent::Kind::failed, failure("could not look at", path, errno).why};
    }
    const core::Text changedOn = localDayOf(status.st_mtime);
    if (!S_ISREG(status.st_mode)) {
        return FileContent{FileContent::Kind::failed, path + " is not a regular file", changedOn};
    }
    // The limit itself is allowed: with a limit of 10, a file of 10 bytes is read and one of 11 is
    // refused.
    if (static_cast<std::size_t>(status.st_size) > limit) {
        return FileContent{
            FileContent::Kind::failed,
            path + " is larger than " + std::to_string(limit) + " bytes (" + std::to_string(status.st_size) + ")",
            changedOn};
    }
    core::Text content;
    std::vector<char> buffer(64 * 1024);
    while (true) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FileContent{FileContent::Kind::failed, failure("could not read", path, errno).why, changedOn};
        }
        if (got == 0) {
            break;
        }
        content.append(buffer.data(), static_cast<std::size_t>(got));
        // The size seen above may be out of date, since the file can grow during the reading.
        // Counting what has come stops that at most one buffer past the limit.
        if (content.size() > limit) {
            return FileContent{FileContent::Kind::failed, path + " grew beyond " + std::to_string(limit) + " bytes",
                               changedOn};
        }
    }
    return FileContent{FileContent::Kind::read, std::move(content), changedOn};
}

std::optional<FileFailure> keepCopy(const core::Text& path, const core::Text& keptAs) {
    // Linked under a name of its own first, then renamed over the kept one:
    // whoever reads the kept copy sees the old one or the new one, whole.
    const core::Text temporary = keptAs + ".tmp-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    // A hard link copies no bytes: both names mean the same file until replaceFile puts a new one
    // at the path. Writing into the file in place would change the kept copy too.
    if (::link(path.c_str(), temporary.c_str()) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        return failure("could not keep a copy of", path, errno);
    }
    if (::rename(temporary.c_str(), keptAs.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failure("could not keep a copy as", keptAs, error);
    }
    return std::nullopt;
}

std::optional<FileFailure> replaceFile(const core::Text& path, std::string_view content) {
    // A name of this process's own, so that writers of the same file do not
    // meet in it.
    core::Text temporary;
    UniqueFd fd;
    // O_EXCL refuses a name that exists, so a leftover from an earlier process with the same id is
    // passed over: after "-0" comes "-1", up to "-100". Any error other than EEXIST ends the
    // search at once.
    for (int attempt = 0; !fd; ++attempt) {
        temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd.reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (!fd && (errno != EEXIST || attempt == 100)) {
            return failure("could not create", temporary, errno);
        }
    }
    // Reads errno before the unlink can change it. Each failure from here on removes the temporary
    // file and leaves the old one at the path.
    const auto fail = [&temporary](std::string_view doing, const core::Text& what) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failure(doing, what, error);
    };
    if (!writeAll(fd.get(), content)) {
        return fail("could not write", temporary);
    }
    // Must come before the rename, or a crash could leave the path naming a file whose data never
    // reached the disk.
    if (::fsync(fd.get()) != 0) {
        return fail("could not sync", temporary);
    }
    // Closed before the rename, so that an error seen only at closing still finds the old file in
    // place.
    if (!fd.close()) {
        return fail("could not close", temporary);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return fail("could not rename the new file to", path);
    }
    syncFolder(folderOf(path));
    return std::nullopt;
}

std::variant<core::Text, FileFailure> renameAside(const core::Text& path, const core::Text& target) {
    for (int number = 1; number <= 100; ++number) {
        const core::Text candidate = number == 1 ? target : target + "-" + std::to_string(number);
        // The check for a taken name and the rename are one step, so no other process can take the
        // name in between.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
            syncFolder(folderOf(path));
            return candidate;
        }
        int error = errno;
        // A file system without RENAME_NOREPLACE: a hard link fails as well
        // when the name is taken.
        if (error == EINVAL || error == ENOSYS) {
            if (::link(path.c_str(), candidate.c_str()) == 0) {
                // Between link and unlink the file has both names. If the old one cannot be
                // removed, the new one is taken back, so a failed move leaves things as they were.
                if (::unlink(path.c_str()) != 0) {
                    const int unlinkError = errno;
                    ::unlink(candidate.c_str());
                    return failure("could not move aside", path, unlinkError);
                }
                syncFolder(folderOf(path));
                return candidate;
            }
            error = errno;
        }
        // Only a taken name leads on to the next number; any other error would meet the next
        // candidate as well.
        if (error != EEXIST) {
            return failure("could not move aside", path, error);
        }
    }
    return FileFailure{"could not move aside " + path + ": 100 names beside it are taken"};
}

std::optional<FileFailure> makeFolders(const core::Text& path, mode_t mode) {
    // For "/a/b" this makes "/a", then "/a/b". The search starts at 1 to pass over the leading
    // slash, and when no slash is left, substr gives the whole path for the last turn.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const core::Text folder = path.substr(0, end);
        // EEXIST also comes when a plain file has the name, so the stat after the loop decides
        // whether the path is a folder.
        if (!folder.empty() && ::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) {
            return failure("could not create the folder", folder, errno);
        }
        if (end == core::Text::npos) {
            break;
        }
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return failure("could not look at", path, errno);
    }
    if (!S_ISDIR(status.st_mode)) {
        return FileFailure{path + " is not a folder"};
    }
    // A folder made before, more open than asked (0777, say), is closed now.
    if (status.st_uid == ::getuid() && (status.st_mode & 07777) != mode && ::chmod(path.c_str(), mode) != 0) {
        return failure("could not set the mode of", path, errno);
    }
    return std::nullopt;
}

namespace {

// The XDG folder the variable names when it is an absolute path, else the
// one under the user's home.
std::optional<core::Text> userFolder(const char* variable, std::string_view underHome) {
    // A relative or empty value counts as not set, so the result does not depend on the current
    // folder through this variable.
    if (const char* const named = std::getenv(variable); named != nullptr && named[0] == '/') {
        return core::Text{named};
    }
    core::Text home;
    if (const char* const fromEnvironment = std::getenv("HOME"); fromEnvironment != nullptr && fromEnvironment[0]) {
        home = fromEnvironment;
    } else {
        struct passwd entry {};
        struct passwd* found = nullptr;
        std::vector<char> buffer(16 * 1024);
        // getpwuid_r also returns 0 when the user has no entry and then leaves found null, so both
        // are tested.
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr) {
            home = found->pw_dir;
        }
    }
    if (home.empty()) {
        return std::nullopt;
    }
    return home + "/" + core::Text{underHome};
}

}  // namespace

// Only names the folder: with HOME=/home/u and no variable set it gives "/home/u/.local/state",
// whether or not that exists.
std::optional<core::Text> userStateHome() { return userFolder("XDG_STATE_HOME", ".local/state"); }

std::optional<core::Text> userDataHome() { return userFolder("XDG_DATA_HOME", ".local/share"); }

}  // namespace csrc::platform::posix
