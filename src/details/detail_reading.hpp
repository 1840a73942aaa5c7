// SPDX-License-Identifier: MIT
#pragma once

// Reads the decisions behind entries from their detail pages, one page at a
// time in one page of the sweep's kind, each load at least the pace's
// spacing after the one before, and keeps each in the archive as it is
// read (detail_page.hpp), in a write transaction of its own. A page that
// cannot be read (an HTTP error, no body, no load or answer in time) keeps
// its reason and one more attempt; readingsToMake gives it again to later
// runs until its attempts run out.
//
// Every step runs from the clock's or the page's callbacks; the run ends
// from the clock too, never inside start().

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "archive/archive.hpp"
#include "core/text.hpp"
#include "sweep/sweep_page.hpp"

namespace csrc::details {

struct DetailPace {
    std::int32_t spacingMilliseconds = 3'000;  // between the starts of two loads
    std::int32_t loadBoundMilliseconds = 30'000;
    std::int32_t answerLimitMilliseconds = 10'000;
    std::int64_t attempts = 5;  // readings of one entry's page, in all runs, before it is left
};

struct DetailTask {
    archive::EntryId entry{};
    core::Text address;
};

// What became of one entry's page in the run.
struct DetailOutcome {
    archive::EntryId entry{};
    core::Text address;
    bool read = false;
    core::Text why;  // not read: why, in English
};

// The entries whose pages are to be read: the new ones whose link is on the
// site, then those of earlier runs whose readings failed and may be tried
// again (from the archive), each once.
archive::Result<std::vector<DetailTask>> readingsToMake(archive::Archive& archive,
                                                        const std::vector<archive::StoredEntry>& news,
                                                        const core::Text& siteHost, const DetailPace& pace);

class DetailReading {
public:
    using Ended = std::function<void()>;

    // The page, the clock and the archive must outlive the run.
    DetailReading(std::vector<DetailTask> tasks, DetailPace pace, sweep::SweepPage& page, sweep::SweepClock& clock,
                  archive::Archive& archive, Ended ended);
    DetailReading(const DetailReading&) = delete;
    DetailReading& operator=(const DetailReading&) = delete;

    void start();
    bool ended() const { return ended_; }
    // Each task's outcome, in the tasks' order, as far as the run came.
    const std::vector<DetailOutcome>& outcomes() const { return outcomes_; }

private:
    void next();
    void load();
    void loadEnded();
    void answered(const core::ScriptResult& result);
    void fail(const core::Text& why);
    void keep(const archive::EntryDetails& details, bool read, const core::Text& why);
    std::function<void()> guarded(std::function<void()> step);

    const std::vector<DetailTask> tasks_;
    const DetailPace pace_;
    sweep::SweepPage& page_;
    sweep::SweepClock& clock_;
    archive::Archive& archive_;
    Ended whenEnded_;
    std::vector<DetailOutcome> outcomes_;
    std::size_t at_ = 0;
    std::uint64_t generation_ = 0;
    std::optional<double> lastLoadAt_;
    std::optional<archive::EntryDetails> earlier_;
    bool ended_ = false;
};

}  // namespace csrc::details
