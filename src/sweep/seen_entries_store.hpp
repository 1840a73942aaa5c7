// SPDX-License-Identifier: MIT
#pragma once

// Where the sweep keeps what it remembers between runs, and its Atom feed.
// The sweep owns this interface; the driver implements it over the file
// system, with a lock that one run at a time holds and files that are
// replaced whole, never written in place.

#include <memory>
#include <optional>
#include <variant>

#include "core/text.hpp"

namespace csrc::sweep {

struct StoredSeenEntries {
    enum class Kind { absent, read, unreadable };
    Kind kind = Kind::absent;
    core::Text text;  // read: the file's content; unreadable: why it could not be read
    // The local day it was last written, YYYY-MM-DD; empty when not known.
    core::Text writtenOn{};
};

// Why something could not be done, in English, one line.
struct StoreFailure {
    core::Text why;
};

class SeenEntriesStore {
public:
    virtual ~SeenEntriesStore() = default;

    // While it lives, no other run reads or writes the seen entries or the feed.
    class Hold {
    public:
        virtual ~Hold() = default;
    };
    // Waits, within a bound, for another run to let go.
    virtual std::variant<std::unique_ptr<Hold>, StoreFailure> hold() = 0;

    virtual StoredSeenEntries readSeenEntries() = 0;
    // The generation that the last write replaced, kept beside the record.
    virtual StoredSeenEntries readPreviousGeneration() = 0;
    // Renames the seen entries' file to a name of its own that carries `stamp`,
    // never over another file; gives that name.
    virtual std::variant<core::Text, StoreFailure> setSeenEntriesAside(const core::Text& stamp) = 0;
    // Nothing when the whole text has replaced the record, the one it
    // replaced kept as the previous generation.
    virtual std::optional<StoreFailure> writeSeenEntries(const core::Text& text) = 0;
    virtual std::optional<StoreFailure> writeFeed(const core::Text& text) = 0;
};

}  // namespace csrc::sweep
