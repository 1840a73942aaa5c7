// SPDX-License-Identifier: MIT
#include "state_folder/old_seen_entries.hpp"

#include <filesystem>
#include <system_error>
#include <variant>

#include "core/translation.hpp"
#include "platform/posix/state_files.hpp"
#include "sweep/keep_seen_entries.hpp"
#include "sweep/seen_entries_file.hpp"
#include "sweep/sweep_texts.hpp"

namespace csrc::state_folder {

namespace {

// A record bounded to 400 days stays far below this.
constexpr std::size_t seenEntriesLimitBytes = 64 * 1024 * 1024;

// At most one of record and damage is set. Neither set means that the file is absent, which
// readOldSeenEntries must tell apart from damage.
struct Generation {
    std::optional<sweep::SeenRecord> record;  // none: absent or damaged
    std::optional<core::Text> damage;         // why it could not be read
    core::Text writtenOn;                     // the local day it was last written, where known
};

// A file that cannot be read and one whose text does not parse both come back as damage, so the
// caller treats them alike. The day of the last change goes along in either case, as the lost case
// needs it.
Generation readGeneration(const core::Text& path) {
    platform::posix::FileContent content = platform::posix::readWholeFile(path, seenEntriesLimitBytes);
    switch (content.kind) {
        case platform::posix::FileContent::Kind::absent:
            return {};
        case platform::posix::FileContent::Kind::failed:
            return {std::nullopt, std::move(content.text), std::move(content.changedOn)};
        case platform::posix::FileContent::Kind::read:
            break;
    }
    auto parsed = sweep::parseSeenRecord(content.text);
    if (auto* const unreadable = std::get_if<sweep::UnreadableSeenEntries>(&parsed)) {
        return {std::nullopt, std::move(unreadable->why), std::move(content.changedOn)};
    }
    return {std::move(std::get<sweep::SeenRecord>(parsed)), std::nullopt, std::move(content.changedOn)};
}

}  // namespace

OldSeenEntries readOldSeenEntries(const core::Text& folder, const core::Text& now) {
    OldSeenEntries old;
    // Without this an empty folder would give "/seen-entries.json", a file in the root folder.
    if (folder.empty()) {
        return old;
    }
    const core::Text path = folder + "/" + core::Text{seenEntriesFileName};
    Generation current = readGeneration(path);
    if (current.record) {
        old.kind = OldSeenEntries::Kind::read;
        old.record = std::move(*current.record);
        return old;
    }
    // Neither a record nor damage: the file is absent and the kind stays none. The previous
    // generation is not looked at here; it only stands in for a damaged file.
    if (!current.damage) {
        return old;
    }
    // Never written over: the damaged file is kept for whoever wants to look
    // at it, under a name no run reads.
    auto aside = platform::posix::renameAside(path, path + ".unreadable-" + sweep::asideStamp(now));
    // A failed rename does not end the read: the message gives the reason for it and, in brackets,
    // the damage itself, and the previous generation is still tried.
    if (auto* const failure = std::get_if<platform::posix::FileFailure>(&aside)) {
        old.messages.push_back(core::filledIn(core::translated(sweep::texts::seenEntriesNotSetAside),
                                              {{"why", failure->why + " (" + *current.damage + ")"}}));
    } else {
        old.messages.push_back(core::filledIn(core::translated(sweep::texts::seenEntriesSetAside),
                                              {{"why", *current.damage}, {"path", std::get<core::Text>(aside)}}));
    }
    // Stays set even when the previous generation is recovered below, so the caller learns of the
    // damage either way.
    old.failed = true;
    if (Generation previous = readGeneration(path + core::Text{previousSuffix}); previous.record) {
        old.kind = OldSeenEntries::Kind::read;
        old.record = std::move(*previous.record);
        old.messages.push_back(core::Text{core::translated(sweep::texts::seenEntriesRecovered)});
        return old;
    }
    old.kind = OldSeenEntries::Kind::lost;
    // The day comes from the damaged file, not from the previous generation. Where it is unknown,
    // the first ten characters of now stand in: "2024-05-06T07:08:09" gives "2024-05-06".
    old.lostSince = current.writtenOn.empty() ? now.substr(0, 10) : current.writtenOn;
    old.messages.push_back(
        core::filledIn(core::translated(sweep::texts::seenEntriesReportedSince), {{"date", old.lostSince}}));
    return old;
}

std::optional<core::Text> retireOldSeenEntries(const core::Text& folder, const core::Text& now) {
    const core::Text path = folder + "/" + core::Text{seenEntriesFileName};
    const core::Text stamp = sweep::asideStamp(now);
    // The current file goes first, and a failure ends the loop, leaving the previous generation
    // where it is. If only the second rename fails, a later call finds the first file gone and
    // goes on to the second.
    for (const core::Text& from : {path, path + core::Text{previousSuffix}}) {
        const bool previous = from.size() > path.size();
        std::error_code unseen;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // there and is renamed too.
        if (!std::filesystem::exists(std::filesystem::symlink_status(from, unseen))) {
            continue;
        }
        // Both files get the same stamp, and the previous generation keeps its suffix at the end,
        // as in seen-entries.json.imported-<stamp>.previous, so the two names differ.
        auto moved = platform::posix::renameAside(
            from, path + ".imported-" + stamp + (previous ? core::Text{previousSuffix} : core::Text{}));
        if (auto* const failure = std::get_if<platform::posix::FileFailure>(&moved)) {
            return failure->why;
        }
    }
    return std::nullopt;
}

}  // namespace csrc::state_folder
