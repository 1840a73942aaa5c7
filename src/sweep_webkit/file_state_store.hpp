// SPDX-License-Identifier: MIT
#pragma once

// The sweep's memory in a folder of the file system: seen-entries.json,
// replaced whole by each run under the lock of seen-entries.lock; a damaged
// file is renamed seen-entries.json.unreadable-<date>-<time>.

#include "core/text.hpp"
#include "sweep/state_store.hpp"

namespace csrc::sweep_webkit {

inline constexpr std::string_view memoryFileName = "seen-entries.json";
inline constexpr std::string_view lockFileName = "seen-entries.lock";

class FileStateStore final : public sweep::StateStore {
public:
    // `folder` is made when missing (empty: no folder is known); `feedPath`
    // is the feed's file.
    FileStateStore(core::Text folder, core::Text feedPath);

    std::variant<std::unique_ptr<Hold>, sweep::StoreFailure> hold() override;
    sweep::StoredMemory readMemory() override;
    std::variant<core::Text, sweep::StoreFailure> setMemoryAside(const core::Text& stamp) override;
    std::optional<sweep::StoreFailure> writeMemory(const core::Text& text) override;
    std::optional<sweep::StoreFailure> writeFeed(const core::Text& text) override;

private:
    const core::Text folder_;
    const core::Text memoryPath_;
    const core::Text feedPath_;
};

// $XDG_STATE_HOME/csrc-monitor, by default ~/.local/state/csrc-monitor;
// empty when no home is known.
core::Text defaultStateFolder();

}  // namespace csrc::sweep_webkit
