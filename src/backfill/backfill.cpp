// SPDX-License-Identifier: MIT
#include "backfill/backfill.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "backfill/backfill_texts.hpp"
#include "backfill/list_request.hpp"
#include "check/region_directory.hpp"
#include "details/decision_record.hpp"
#include "sweep/seen_entries.hpp"

namespace csrc::backfill {

namespace {

// Reads the past list pages of the planned regions, one region at a time, and archives their rows.
// start() queues the regions; next() takes one, load() opens its page, request() asks for a list
// page by script, and answered() passes the answer to keep(), refuse() or endRegion(), until the
// queue is empty and endRun() tells the caller. at_ picks the region that the steps work on, and
// generation_ lets only the latest step's callbacks act. Progress is committed together with a
// page's rows, so a later run resumes after the last page kept.
template <class Value>
const archive::Failure* failureIn(const archive::Result<Value>& result) {
    return std::get_if<archive::Failure>(&result);
}

archive::EntryRecord recordOf(const core::Text& region, const ServiceRow& row) {
    const check::ListEntry& entry = row.entry;
    // Known by what the sweep knows the same entry by, so that both keep it once.
    return archive::EntryRecord{
        region, sweep::entryIdentity(entry), entry.title, entry.date, entry.number, entry.url, row.manuscriptId};
}

// Keeps the decision's text a row carries as its entry's decision, unless
// one was kept before: only a failed reading of its detail page gives way.
archive::Outcome keepDecision(archive::Archive& archive, archive::WriteTransaction& transaction, archive::EntryId entry,
                              const core::Text& text, const core::Text& now) {
    auto kept = archive.detailsOf(entry);
    if (const archive::Failure* const failure = failureIn(kept)) {
        return *failure;
    }
    const std::optional<archive::EntryDetails>& earlier = std::get<std::optional<archive::EntryDetails>>(kept);
    // A failure from any source but the detail page stays as it is, as does every successful
    // reading.
    if (earlier && !(earlier->failure && earlier->source == archive::DetailSource::detailPage)) {
        return std::nullopt;
    }
    // The count goes on from the failed reading: after 2 attempts this one is saved as the 3rd,
    // and with nothing kept before it is the 1st.
    const std::int64_t attempts = (earlier ? earlier->attempts : 0) + 1;
    return archive.saveDetails(transaction, entry,
                               details::decisionRecord(archive::DetailSource::listContent, text, attempts, now));
}

}  // namespace

Backfill::Backfill(BackfillPlan plan, sweep::SweepPage& page, sweep::SweepClock& clock, archive::Archive& archive,
                   Noted noted, Ended ended)
    : plan_{std::move(plan)},
      page_{page},
      clock_{clock},
      archive_{archive},
      noted_{std::move(noted)},
      whenEnded_{std::move(ended)} {
    for (const std::size_t index : plan_.regions) {
        RegionRun run;
        run.index = index;
        run.region = core::Text{check::regionDirectory[index].displayName};
        regions_.push_back(std::move(run));
    }
    // Runs parallel to regions_: at_ indexes both, so the two must keep the same length and order.
    readings_.resize(regions_.size());
}

void Backfill::start() {
    for (std::size_t position = 0; position < regions_.size(); ++position) {
        // Positions in regions_, not directory indexes: plan regions 7 and 3 are queued as 0 and
        // 1.
        queue_.push_back(position);
    }
    clock_.after(0, whileCurrent([this] { next(); }));
}

// The step runs only if no newer generation has begun and the run has not ended. The test itself
// reads members, so this object must still exist when a late callback arrives.
std::function<void()> Backfill::guarded(std::uint64_t generation, std::function<void()> step) {
    return [this, generation, step = std::move(step)] {
        if (generation == generation_ && !ended_) {
            step();
        }
    };
}

// Raising the generation makes every callback handed out before stale, so scheduling a step also
// cancels whatever was waiting.
std::function<void()> Backfill::whileCurrent(std::function<void()> step) {
    return guarded(++generation_, std::move(step));
}

// Waits the time asked for or until the spacing since the last request is over, whichever is
// later. With a spacing of 2000 ms, a last request at 10.0 s and now 10.5 s, a wait of 0 becomes
// 1500 ms, while one of 5000 stays 5000. Rounding up keeps the step from coming a fraction early.
void Backfill::afterSpacing(std::int32_t milliseconds, std::function<void()> step) {
    const double now = clock_.seconds();
    double at = now + milliseconds / 1000.0;
    if (lastRequestAt_) {
        at = std::max(at, *lastRequestAt_ + plan_.pace.spacingMilliseconds / 1000.0);
    }
    clock_.after(static_cast<std::int32_t>(std::ceil((at - now) * 1000.0)), whileCurrent(std::move(step)));
}

void Backfill::next() {
    if (queue_.empty()) {
        endRun();
        return;
    }
    at_ = queue_.front();
    queue_.pop_front();
    // Each turn starts its backoff afresh; laterRounds is left alone, or a region could be put off
    // without end.
    reading().refusals = 0;
    beginRegion();
}

void Backfill::beginRegion() {
    RegionRun& run = region();
    Reading& state = reading();
    // Read from the archive on the region's first turn only. A region that was put off goes on at
    // the page it had reached.
    if (!state.begun) {
        auto progress = archive_.backfillProgress(run.region);
        auto coverage = archive_.coverage();
        const archive::Failure* const failure = failureIn(progress) ? failureIn(progress) : failureIn(coverage);
        if (failure != nullptr) {
            run.why = failure->why;
            note(BackfillNote::Kind::archiveFailed, failure->why);
            endRegion(RegionRun::End::archiveFailed);
            return;
        }
        run.progress = std::get<std::optional<archive::BackfillProgress>>(progress);
        for (const archive::RegionCoverage& known : std::get<std::vector<archive::RegionCoverage>>(coverage)) {
            if (known.region == run.region) {
                state.archived = known.archived;
            }
        }
        run.rereading = run.progress && run.progress->finished;
        // Unfinished progress with nextPage 5 resumes at 5; a region with none, or one read to its
        // end before, starts at page 1.
        run.page = run.progress && !run.rereading ? run.progress->nextPage : 1;
        state.begun = true;
    }
    load();
}

// Goes through the spacing too, so a reload or a move to the next region keeps its distance from
// the last request.
void Backfill::load() {
    afterSpacing(0, [this] {
        const core::Text address = check::regionAddress(plan_.siteHost, check::regionDirectory[region().index]);
        // Whichever comes first, the end of the load or its bound, goes on;
        // going on makes the other one stale.
        const std::uint64_t generation = ++generation_;
        clock_.after(plan_.pace.loadBoundMilliseconds, guarded(generation, [this] { loadEnded(false); }));
        page_.load(address, guarded(generation, [this] { loadEnded(true); }));
    });
}

void Backfill::loadEnded(bool inTime) {
    // Makes the other of the two callbacks stale, so a load that ends just after its bound is not
    // handled twice.
    ++generation_;
    // The page's own script asks its list service for the first page as it
    // loads: that request counts in the spacing too.
    lastRequestAt_ = clock_.seconds() + plan_.pace.ownRequestAfterLoadMilliseconds / 1000.0;
    const core::PageLoadReport report = page_.loadReport();
    const auto notLoaded = [this](core::Text why) {
        // Always asks for a reload, since the list request's script needs a loaded page to run in.
        refuse(core::filledIn(core::translated(texts::pageNotLoaded), {{"why", why}}), true);
    };
    if (!inTime) {
        notLoaded(core::filledIn(core::translated(texts::pageNotInTime),
                                 {{"seconds", std::to_string(plan_.pace.loadBoundMilliseconds / 1000)}}));
        return;
    }
    if (report.failure != core::PageLoadReport::Failure::none || report.httpStatus == 0) {
        notLoaded(report.failureMessage.empty() ? core::Text{core::translated(texts::answerEmpty)}
                                                : report.failureMessage);
        return;
    }
    if (report.httpStatus != 200) {
        notLoaded(
            core::filledIn(core::translated(texts::pageHttpStatus), {{"status", std::to_string(report.httpStatus)}}));
        return;
    }
    const std::optional<core::Origin> site = plan_.originOf(plan_.siteHost);
    const std::optional<core::Origin> shown = plan_.originOf(page_.shownAddress());
    // Judged by the address shown after the load, as a redirect may end elsewhere with status 200.
    // It comes before request(), so the script is not run on another site's page. An address that
    // gives no origin counts as off the site.
    if (!site || !shown || !check::isSiteOrigin(*shown, *site)) {
        notLoaded(core::filledIn(core::translated(texts::pageOffSite), {{"site", plan_.siteHost}}));
        return;
    }
    request();
}

void Backfill::request() {
    afterSpacing(0, [this] {
        // Taken when the request goes out, not when it was scheduled, so the spacing runs from the
        // real sending.
        lastRequestAt_ = clock_.seconds();
        const std::uint64_t generation = ++generation_;
        page_.runScript(listRequestScript(region().page), std::chrono::milliseconds{plan_.pace.answerLimitMilliseconds},
                        [this, generation](const core::ScriptResult& result) {
                            // The same test as guarded(), written out because this callback takes
                            // a result.
                            if (generation == generation_ && !ended_) {
                                answered(result);
                            }
                        });
    });
}

void Backfill::answered(const core::ScriptResult& result) {
    // From here on a repeated answer to the same request is stale.
    ++generation_;
    // The total known before this answer, from the last page kept or an earlier run; none on a
    // region's first reading.
    const AnswerContext context{region().progress ? region().progress->reportedTotal : std::nullopt, plan_.siteHost,
                                plan_.originOf};
    const ServiceAnswer answer = readServiceAnswer(result, context);
    switch (answer.kind) {
        case ServiceAnswer::Kind::page:
            keep(answer.page);
            return;
        case ServiceAnswer::Kind::noChannel:
            region().why = answer.why;
            note(BackfillNote::Kind::left, answer.why);
            endRegion(RegionRun::End::noChannel);
            return;
        case ServiceAnswer::Kind::refused:
            refuse(answer.why, answer.reload);
            return;
    }
}

void Backfill::keep(const ListPage& page) {
    RegionRun& run = region();
    Reading& state = reading();
    const core::Text now = clock_.localTimestamp();
    // Worked out before the writes, because whether the list is finished is saved with the page's
    // rows.
    const ListEnd end = listEndAt(page, run.page, plan_.since);
    archive::BackfillProgress progress = run.progress.value_or(archive::BackfillProgress{});
    progress.reportedTotal = page.total;
    progress.updated = now;
    // On a first reading, keeping page 4 sets nextPage to 5. On a rereading only the total and the
    // time change.
    if (!run.rereading) {
        // A list read again keeps where its first reading ended.
        progress.nextPage = run.page + 1;
        progress.pagesRead += 1;
        progress.finished = end != ListEnd::notYet;
    }

    std::int64_t added = 0;
    // Any failure leaves before commit(), so saved progress does not move past a page whose rows
    // were not kept.
    const archive::Outcome failure = [&]() -> archive::Outcome {
        auto begun = archive_.beginWrite();
        if (const archive::Failure* const refused = failureIn(begun)) {
            return *refused;
        }
        archive::WriteTransaction& transaction = std::get<archive::WriteTransaction>(begun);
        for (const ServiceRow& row : page.rows) {
            auto upserted = archive_.upsertEntry(transaction, recordOf(run.region, row), now);
            if (const archive::Failure* const refused = failureIn(upserted)) {
                return *refused;
            }
            const archive::Upserted& kept = std::get<archive::Upserted>(upserted);
            added += kept.isNew ? 1 : 0;
            if (row.decision) {
                if (archive::Outcome refused = keepDecision(archive_, transaction, kept.id, *row.decision, now)) {
                    return refused;
                }
            }
        }
        if (archive::Outcome refused = archive_.saveBackfillProgress(transaction, run.region, progress)) {
            return refused;
        }
        return transaction.commit();
    }();
    if (failure) {
        run.why = failure->why;
        note(BackfillNote::Kind::archiveFailed, failure->why);
        endRegion(RegionRun::End::archiveFailed);
        return;
    }
    // The state in memory follows only after the commit. It is set before note(), whose last page
    // is worked out from the new total.
    run.progress = progress;
    state.archived += added;
    state.refusals = 0;
    note(BackfillNote::Kind::pageRead);

    // Tested first, so a rereading stops at the first page that adds nothing: 3 new rows on page 1
    // lead to page 2, and none there ends the region as nothingNew, even on the list's last page.
    if (run.rereading && added == 0) {
        endRegion(RegionRun::End::nothingNew);
    } else if (end == ListEnd::since) {
        endRegion(RegionRun::End::since);
    } else if (end != ListEnd::notYet) {
        endRegion(RegionRun::End::listEnd);
    } else {
        // Raised after note(), which names the page just read. The next request uses the page
        // already loaded.
        ++run.page;
        request();
    }
}

// Tries three things in turn: a wait and another try while the pace gives one, then a later turn
// at the queue's end while rounds remain, then leaving the region.
void Backfill::refuse(const core::Text& why, bool reload) {
    RegionRun& run = region();
    Reading& state = reading();
    run.why = why;
    ++state.refusals;
    if (const std::optional<std::int32_t> wait = plan_.pace.backoffAfter(state.refusals)) {
        note(BackfillNote::Kind::refused, why, *wait);
        afterSpacing(*wait, [this, reload] {
            if (reload) {
                load();
            } else {
                request();
            }
        });
        return;
    }
    if (state.laterRounds < plan_.pace.laterRounds) {
        ++state.laterRounds;
        note(BackfillNote::Kind::deferred, why);
        // With regions 2 and 3 waiting, region 1 comes back after them. If none wait, next() takes
        // it up again at once, with a fresh load under the usual spacing.
        queue_.push_back(at_);
        next();
        return;
    }
    note(BackfillNote::Kind::left, why);
    endRegion(RegionRun::End::refused);
}

void Backfill::endRegion(RegionRun::End end) {
    // Must come before next(), which moves at_ on to another region.
    region().end = end;
    if (end == RegionRun::End::archiveFailed) {
        // An archive that cannot keep one region's page keeps no other's.
        queue_.clear();
    }
    next();
}

void Backfill::endRun() {
    // From the clock, as every other step.
    clock_.after(0, whileCurrent([this] {
                     // Set before the caller is told, so callbacks that still arrive do nothing.
                     ended_ = true;
                     whenEnded_();
                 }));
}

// Nothing until a total is known. One saved by an earlier run counts, so even a first refusal can
// tell the last page.
std::optional<std::int64_t> Backfill::lastPage() const {
    const RegionRun& run = regions_[at_];
    if (!run.progress || !run.progress->reportedTotal) {
        return std::nullopt;
    }
    return lastPageOf(*run.progress->reportedTotal);
}

// Describes the region at_ points to, so it has to be called before next() or endRegion() moves
// on.
void Backfill::note(BackfillNote::Kind kind, const core::Text& why, std::int32_t wait) {
    noted_(BackfillNote{kind, region().region, region().page, lastPage(), readings_[at_].archived, why, wait});
}

}  // namespace csrc::backfill
