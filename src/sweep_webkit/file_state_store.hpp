// SPDX-License-Identifier: MIT
#pragma once

// The sweep's memory in a folder of the file system: seen-entries.json,
// replaced whole by each run under the lock of seen-entries.lock; a damaged
// file is renamed seen-entries.json.unreadable-<date>-<time>.

#include "core/text.hpp"
#include "sweep/state_store.hpp"

namespace csrc::sweep::webkit {

inline constexpr std::string_view memoryFileName = "seen-entries.json";
inline constexpr std::string_view lockFileName = "seen-entries.lock";

class FileStateStore final : public StateStore {
public:
    // `folder` is made when missing (empty: no folder is known); `feedPath`
    // is the feed's file.
    FileStateStore(Text folder, Text feedPath);

    std::variant<std::unique_ptr<Hold>, StoreFailure> hold() override;
    StoredMemory readMemory() override;
    std::variant<Text, StoreFailure> setMemoryAside(const Text& stamp) override;
    std::optional<StoreFailure> writeMemory(const Text& text) override;
    std::optional<StoreFailure> writeFeed(const Text& text) override;

private:
    const Text folder_;
    const Text memoryPath_;
    const Text feedPath_;
};

// $XDG_STATE_HOME/csrc-monitor, by default ~/.local/state/csrc-monitor;
// empty when no home is known.
Text defaultStateFolder();

}  // namespace csrc::sweep::webkit
