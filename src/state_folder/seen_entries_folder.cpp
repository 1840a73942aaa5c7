// SPDX-License-Identifier: MIT
#include "state_folder/seen_entries_folder.hpp"

#include <chrono>

#include "platform/posix/state_files.hpp"

namespace csrc::state_folder {

namespace {

// A run holds the lock for the few milliseconds of a read and two writes; a
// holder that keeps it this long is stuck.
constexpr std::chrono::seconds lockBound{30};
// A record of seen entries bounded to 400 days stays far below this.
constexpr std::size_t seenEntriesLimitBytes = 64 * 1024 * 1024;
// The user's own folder: what the team watches is nobody else's business.
constexpr mode_t folderMode = 0700;

// Owns the file lock for as long as the caller keeps the Hold. The caller must therefore let it
// live across the whole read and write, not just the call that took it.
class LockHold final : public sweep::SeenEntriesStore::Hold {
public:
    explicit LockHold(platform::posix::FileLock lock) : lock_{std::move(lock)} {}

private:
    platform::posix::FileLock lock_;
};

// An empty optional means success on both sides; only the reason of a failure is carried over into
// the sweep's own type.
std::optional<sweep::StoreFailure> failureOf(const std::optional<platform::posix::FileFailure>& failure) {
    if (!failure) {
        return std::nullopt;
    }
    return sweep::StoreFailure{failure->why};
}

// Serves the current and the previous generation alike. The text is not parsed here, so Kind::read
// says that the file could be read, not that its content is a sound record. For an unreadable file
// the text holds the reason instead of the content.
sweep::StoredSeenEntries readFile(const core::Text& path) {
    platform::posix::FileContent content = platform::posix::readWholeFile(path, seenEntriesLimitBytes);
    switch (content.kind) {
        case platform::posix::FileContent::Kind::absent:
            return sweep::StoredSeenEntries{sweep::StoredSeenEntries::Kind::absent, {}};
        case platform::posix::FileContent::Kind::failed:
            return sweep::StoredSeenEntries{sweep::StoredSeenEntries::Kind::unreadable, std::move(content.text),
                                            std::move(content.changedOn)};
        case platform::posix::FileContent::Kind::read:
            break;
    }
    return sweep::StoredSeenEntries{sweep::StoredSeenEntries::Kind::read, std::move(content.text),
                                    std::move(content.changedOn)};
}

}  // namespace

// Members are initialised in the order of their declaration, so folder_ must stay declared before
// seenEntriesPath_, which is built from it; the parameter has been moved from by then. An empty
// folder is accepted here and refused by hold().
SeenEntriesFolder::SeenEntriesFolder(core::Text folder, core::Text feedPath)
    : folder_{std::move(folder)},
      seenEntriesPath_{folder_ + "/" + core::Text{seenEntriesFileName}},
      feedPath_{std::move(feedPath)} {}

// To be called before the other methods: it refuses an empty folder and makes a missing one,
// neither of which they check for themselves.
std::variant<std::unique_ptr<sweep::SeenEntriesStore::Hold>, sweep::StoreFailure> SeenEntriesFolder::hold() {
    if (folder_.empty()) {
        return sweep::StoreFailure{"no home folder is known to keep it in; name one with --state-dir"};
    }
    if (const std::optional<platform::posix::FileFailure> failure = platform::posix::makeFolders(folder_, folderMode)) {
        return sweep::StoreFailure{failure->why};
    }
    // The lock file lies in the folder itself, so the folder has to exist by now. When the lock
    // cannot be had, the caller gets the reason and no Hold.
    auto taken = platform::posix::FileLock::take(folder_ + "/" + core::Text{lockFileName}, lockBound);
    if (auto* const failure = std::get_if<platform::posix::FileFailure>(&taken)) {
        return sweep::StoreFailure{failure->why};
    }
    return std::make_unique<LockHold>(std::move(std::get<platform::posix::FileLock>(taken)));
}

sweep::StoredSeenEntries SeenEntriesFolder::readSeenEntries() { return readFile(seenEntriesPath_); }

sweep::StoredSeenEntries SeenEntriesFolder::readPreviousGeneration() {
    return readFile(seenEntriesPath_ + core::Text{previousSuffix});
}

// On success the result is the path that renameAside reports, which the caller can show to the
// user. The caller supplies the stamp, so the name follows the run's time.
std::variant<core::Text, sweep::StoreFailure> SeenEntriesFolder::setSeenEntriesAside(const core::Text& stamp) {
    auto moved = platform::posix::renameAside(seenEntriesPath_, seenEntriesPath_ + ".unreadable-" + stamp);
    if (auto* const failure = std::get_if<platform::posix::FileFailure>(&moved)) {
        return sweep::StoreFailure{failure->why};
    }
    return std::get<core::Text>(moved);
}

// The copy comes before the replacement. If it fails, the write is given up and the current file
// stays as it was; the other way round, the new text would be copied over the generation it
// replaced.
std::optional<sweep::StoreFailure> SeenEntriesFolder::writeSeenEntries(const core::Text& text) {
    // Only a record read whole is ever there to keep: a damaged one has been
    // set aside before a run writes.
    if (std::optional<sweep::StoreFailure> failure =
            failureOf(platform::posix::keepCopy(seenEntriesPath_, seenEntriesPath_ + core::Text{previousSuffix}))) {
        return failure;
    }
    return failureOf(platform::posix::replaceFile(seenEntriesPath_, text));
}

// Replaced without keeping a previous generation, unlike the record. The path is used as the
// constructor got it and need not lie in the folder.
std::optional<sweep::StoreFailure> SeenEntriesFolder::writeFeed(const core::Text& text) {
    return failureOf(platform::posix::replaceFile(feedPath_, text));
}

// An empty result can go straight to SeenEntriesFolder, whose hold() then answers with a message
// naming --state-dir.
core::Text defaultStateFolder() {
    const std::optional<core::Text> home = platform::posix::userStateHome();
    return home ? *home + "/csrc-monitor" : core::Text{};
}

}  // namespace csrc::state_folder
