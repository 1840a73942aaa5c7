// SPDX-License-Identifier: MIT
#include "sweep_webkit/file_state_store.hpp"

#include <chrono>

#include "platform/posix/state_files.hpp"

namespace csrc::sweep::webkit {

namespace {

// A run holds the lock for the few milliseconds of a read and two writes; a
// holder that keeps it this long is stuck.
constexpr std::chrono::seconds lockBound{30};
// A memory bounded to 400 days stays far below this.
constexpr std::size_t memoryLimitBytes = 64 * 1024 * 1024;
// The user's own folder: what the team watches is nobody else's business.
constexpr mode_t folderMode = 0700;

// Owns the lock on behalf of a caller that knows only the Hold interface; destroying the hold
// destroys the lock object with it.
class LockHold final : public StateStore::Hold {
public:
    explicit LockHold(posix::FileLock lock) : lock_{std::move(lock)} {}

private:
    posix::FileLock lock_;
};

std::optional<StoreFailure> failureOf(const std::optional<posix::FileFailure>& failure) {
    if (!failure) {
        return std::nullopt;
    }
    return StoreFailure{failure->why};
}

}  // namespace

// memoryPath_ is built from folder_, not from the moved parameter, and so relies on folder_ being
// declared first. Folder /a/b gives /a/b/seen-entries.json.
FileStateStore::FileStateStore(Text folder, Text feedPath)
    : folder_{std::move(folder)}, memoryPath_{folder_ + "/" + Text{memoryFileName}}, feedPath_{std::move(feedPath)} {}

// Call this before reading or writing: it refuses an empty folder, from which memoryPath_ would
// have become a path in the root folder, and it makes a missing one.
std::variant<std::unique_ptr<StateStore::Hold>, StoreFailure> FileStateStore::hold() {
    if (folder_.empty()) {
        return StoreFailure{"no home folder is known to keep it in; name one with --state-dir"};
    }
    if (const std::optional<posix::FileFailure> failure = posix::makeFolders(folder_, folderMode)) {
        return StoreFailure{failure->why};
    }
    // The folder must exist by now, as the lock file lies in it. The lock has its own file because
    // the memory file can be renamed or replaced.
    auto taken = posix::FileLock::take(folder_ + "/" + Text{lockFileName}, lockBound);
    if (auto* const failure = std::get_if<posix::FileFailure>(&taken)) {
        return StoreFailure{failure->why};
    }
    return std::make_unique<LockHold>(std::move(std::get<posix::FileLock>(taken)));
}

// The content's text has two meanings: the reason when the kind is failed, the file's contents
// when it is read. An absent file is told apart from both, so a first run is not taken for a
// damaged memory.
StoredMemory FileStateStore::readMemory() {
    posix::FileContent content = posix::readWholeFile(memoryPath_, memoryLimitBytes);
    switch (content.kind) {
        case posix::FileContent::Kind::absent:
            return StoredMemory{StoredMemory::Kind::absent, {}};
        case posix::FileContent::Kind::failed:
            return StoredMemory{StoredMemory::Kind::unreadable, std::move(content.text)};
        case posix::FileContent::Kind::read:
            break;
    }
    return StoredMemory{StoredMemory::Kind::read, std::move(content.text)};
}

// A stamp of 20240102-030405 asks for seen-entries.json.unreadable-20240102-030405; the text
// returned is what renameAside reports.
std::variant<Text, StoreFailure> FileStateStore::setMemoryAside(const Text& stamp) {
    auto moved = posix::renameAside(memoryPath_, memoryPath_ + ".unreadable-" + stamp);
    if (auto* const failure = std::get_if<posix::FileFailure>(&moved)) {
        return StoreFailure{failure->why};
    }
    return std::get<Text>(moved);
}

std::optional<StoreFailure> FileStateStore::writeMemory(const Text& text) {
    return failureOf(posix::replaceFile(memoryPath_, text));
}

// The feed's path is used as given, and hold() makes only the state folder, not the feed's.
std::optional<StoreFailure> FileStateStore::writeFeed(const Text& text) {
    return failureOf(posix::replaceFile(feedPath_, text));
}

// An unknown home gives an empty text, which hold() turns into its failure.
Text defaultStateFolder() {
    const std::optional<Text> home = posix::userStateHome();
    return home ? *home + "/csrc-monitor" : Text{};
}

}  // namespace csrc::sweep::webkit
