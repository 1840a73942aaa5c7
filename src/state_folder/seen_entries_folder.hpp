// SPDX-License-Identifier: MIT
#pragma once

// The sweep's seen entries in a folder of the file system: seen-entries.json,
// replaced whole by each run under the lock of seen-entries.lock, the
// generation it replaced kept as seen-entries.json.previous; a damaged file
// is renamed seen-entries.json.unreadable-<date>-<time>.

#include "core/text.hpp"
#include "sweep/seen_entries_store.hpp"

namespace csrc::state_folder {

inline constexpr std::string_view seenEntriesFileName = "seen-entries.json";
inline constexpr std::string_view lockFileName = "seen-entries.lock";
inline constexpr std::string_view previousSuffix = ".previous";

class SeenEntriesFolder final : public sweep::SeenEntriesStore {
public:
    // `folder` is made when missing (empty: no folder is known); `feedPath`
    // is the feed's file.
    SeenEntriesFolder(core::Text folder, core::Text feedPath);

    std::variant<std::unique_ptr<Hold>, sweep::StoreFailure> hold() override;
    sweep::StoredSeenEntries readSeenEntries() override;
    sweep::StoredSeenEntries readPreviousGeneration() override;
    std::variant<core::Text, sweep::StoreFailure> setSeenEntriesAside(const core::Text& stamp) override;
    std::optional<sweep::StoreFailure> writeSeenEntries(const core::Text& text) override;
    std::optional<sweep::StoreFailure> writeFeed(const core::Text& text) override;

private:
    const core::Text folder_;
    const core::Text seenEntriesPath_;
    const core::Text feedPath_;
};

// $XDG_STATE_HOME/csrc-monitor, by default ~/.local/state/csrc-monitor;
// empty when no home is known.
core::Text defaultStateFolder();

}  // namespace csrc::state_folder
