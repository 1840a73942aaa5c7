// SPDX-License-Identifier: MIT
#include "doubles/fake_seen_entries_store.hpp"

#include <gtest/gtest.h>

#include "sweep/seen_entries_file.hpp"

namespace csrc::testing {

namespace {

class Held final : public sweep::SeenEntriesStore::Hold {
public:
    explicit Held(std::vector<core::Text>& events) : events_{events} {}
    ~Held() override { events_.push_back("let go"); }

private:
    std::vector<core::Text>& events_;
};

}  // namespace

std::variant<std::unique_ptr<sweep::SeenEntriesStore::Hold>, sweep::StoreFailure> FakeSeenEntriesStore::hold() {
    if (holdFails) {
        return sweep::StoreFailure{*holdFails};
    }
    events.push_back("hold");
    return std::make_unique<Held>(events);
}

sweep::StoredSeenEntries FakeSeenEntriesStore::readSeenEntries() {
    events.push_back("read");
    return stored.value_or(sweep::StoredSeenEntries{});
}

sweep::StoredSeenEntries FakeSeenEntriesStore::readPreviousGeneration() {
    events.push_back("read previous");
    return previous.value_or(sweep::StoredSeenEntries{});
}

std::variant<core::Text, sweep::StoreFailure> FakeSeenEntriesStore::setSeenEntriesAside(const core::Text& stamp) {
    events.push_back("aside " + stamp);
    if (asideFails) {
        return sweep::StoreFailure{*asideFails};
    }
    stored.reset();
    return core::Text{place} + ".unreadable-" + stamp;
}

std::optional<sweep::StoreFailure> FakeSeenEntriesStore::writeSeenEntries(const core::Text& text) {
    events.push_back("write");
    if (writeFails) {
        return sweep::StoreFailure{*writeFails};
    }
    if (stored) {
        previous = stored;
    }
    stored = sweep::StoredSeenEntries{sweep::StoredSeenEntries::Kind::read, text};
    return std::nullopt;
}

std::optional<sweep::StoreFailure> FakeSeenEntriesStore::writeFeed(const core::Text& text) {
    events.push_back("feed");
    if (feedFails) {
        return sweep::StoreFailure{*feedFails};
    }
    feed = text;
    return std::nullopt;
}

sweep::SeenRecord FakeSeenEntriesStore::record() const {
    EXPECT_TRUE(stored && stored->kind == sweep::StoredSeenEntries::Kind::read);
    if (!stored) {
        return {};
    }
    auto parsed = sweep::parseSeenRecord(stored->text);
    EXPECT_TRUE(std::holds_alternative<sweep::SeenRecord>(parsed));
    return std::holds_alternative<sweep::SeenRecord>(parsed) ? std::get<sweep::SeenRecord>(parsed)
                                                             : sweep::SeenRecord{};
}

}  // namespace csrc::testing
