// SPDX-License-Identifier: MIT
#pragma once

// Reads the whole list of each region into the archive, one region at a
// time, from the region's list page loaded in one page of the engine: page
// after page of the page's own list service (list_request.hpp), each list
// request at least the pace's spacing after the one before. Each page read
// is kept with the region's progress in one write transaction, so a run cut
// off loses at most the page it was asking for, and the next run goes on
// at the first page not kept. A row that carries its decision's text
// (row_content.hpp) has it kept as its entry's decision in the same
// transaction, unless a reading was kept before: only a failed reading of
// the detail page gives way. The decision's detail page is then never read
// (details/detail_reading.hpp reads entries without a decision, and failed
// readings).
//
// A refused answer (service_answer.hpp) is asked again after each of the
// pace's waits; refused through all of them, the region is put behind the
// others and come back to, at most the pace's later rounds, then left with
// what it has. A region whose list was read to its end before is read again
// from page 1 up to the first page with nothing new to the archive, so a
// later run picks up what the region published since (list_end.hpp).
//
// Every step runs from the clock's or the page's callbacks; the run ends
// from the clock too, never inside start().

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "archive/archive.hpp"
#include "backfill/list_end.hpp"
#include "backfill/pace.hpp"
#include "backfill/service_answer.hpp"
#include "check/site_address.hpp"
#include "core/text.hpp"
#include "sweep/sweep_page.hpp"

namespace csrc::backfill {

struct BackfillPlan {
    std::vector<std::size_t> regions;  // directory indices, in the order to read them
    core::Text siteHost;
    check::OriginReader originOf;
    core::Text since;  // YYYY-MM-DD, or empty: the whole list
    Pace pace{};
};

// What became of a region in the run.
struct RegionRun {
    enum class End {
        notReached,     // the run ended before it (the archive failed on another region)
        listEnd,        // its list was read to its end
        since,          // to a page dated wholly before --since
        nothingNew,     // read again from page 1 up to a page with nothing new
        refused,        // left with pages unread: the site kept refusing them
        noChannel,      // its page names no list service to ask
        archiveFailed,  // the archive could not keep a page
    };
    std::size_t index = 0;
    core::Text region;
    End end = End::notReached;
    std::optional<archive::BackfillProgress> progress;  // as last kept (or found at the start)
    std::int64_t page = 1;                              // the page asked for last
    bool rereading = false;                             // its list had been read to its end before
    core::Text why;                                     // the last refusal's reason, or the archive's
    bool reachedItsEnd() const { return end == End::listEnd || end == End::since || end == End::nothingNew; }
};

// What the run tells as it goes, for the progress line or the log.
struct BackfillNote {
    enum class Kind { pageRead, refused, deferred, left, archiveFailed };
    Kind kind = Kind::pageRead;
    core::Text region;
    std::int64_t page = 1;
    std::optional<std::int64_t> lastPage;  // from the service's total, once known
    std::int64_t entries = 0;              // the region's entries in the archive now
    core::Text why{};                      // what was refused, or the archive's failure
    std::int32_t waitMilliseconds = 0;     // refused: before the page is asked again
};

class Backfill {
public:
    using Noted = std::function<void(const BackfillNote&)>;
    using Ended = std::function<void()>;

    // The page, the clock and the archive must outlive the run.
    Backfill(BackfillPlan plan, sweep::SweepPage& page, sweep::SweepClock& clock, archive::Archive& archive,
             Noted noted, Ended ended);
    Backfill(const Backfill&) = delete;
    Backfill& operator=(const Backfill&) = delete;

    void start();
    bool ended() const { return ended_; }
    // Each region of the plan, in its order.
    const std::vector<RegionRun>& regions() const { return regions_; }

private:
    // What the run knows of a region beyond what it tells.
    struct Reading {
        int refusals = 0;     // of the page asked for now, in this round
        int laterRounds = 0;  // rounds it was put behind the others
        std::int64_t archived = 0;
        bool begun = false;  // its progress and entries have been read from the archive
    };

    void next();
    void beginRegion();
    void load();
    void loadEnded(bool inTime);
    void request();
    void answered(const core::ScriptResult& result);
    void keep(const ListPage& page);
    void refuse(const core::Text& why, bool reload);
    void endRegion(RegionRun::End end);
    void endRun();
    // Calls `step` after `milliseconds`, no sooner than the spacing after the
    // last list request; and only while no later step has been set.
    void afterSpacing(std::int32_t milliseconds, std::function<void()> step);
    std::function<void()> whileCurrent(std::function<void()> step);
    // The step, made only while the generation is still the run's.
    std::function<void()> guarded(std::uint64_t generation, std::function<void()> step);
    RegionRun& region() { return regions_[at_]; }
    Reading& reading() { return readings_[at_]; }
    std::optional<std::int64_t> lastPage() const;
    void note(BackfillNote::Kind kind, const core::Text& why = {}, std::int32_t wait = 0);

    const BackfillPlan plan_;
    sweep::SweepPage& page_;
    sweep::SweepClock& clock_;
    archive::Archive& archive_;
    Noted noted_;
    Ended whenEnded_;
    std::vector<RegionRun> regions_;
    std::vector<Reading> readings_;  // by position in regions_
    std::deque<std::size_t> queue_;  // positions still to read, in turn
    std::size_t at_ = 0;             // the position being read
    std::uint64_t generation_ = 0;
    std::optional<double> lastRequestAt_;  // on the clock, in seconds
    bool ended_ = false;
};

}  // namespace csrc::backfill
