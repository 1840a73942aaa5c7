// SPDX-License-Identifier: MIT
#include "details/detail_reading.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "check/region_directory.hpp"
#include "details/detail_page.hpp"
#include "details/site_link.hpp"

namespace csrc::details {

// Chooses the entries to read and reads their pages one after another, driven by callbacks.
// readingsToMake builds the list, and DetailReading walks it with at_: next waits out the spacing,
// load starts the page and a timeout, loadEnded and answered check what came, a PDF fetch may
// follow, and keep saves the record, advances at_ and calls next again. Steps share generation_,
// which is raised as the reading moves on so that callbacks of a passed step do nothing.
archive::Result<std::vector<DetailTask>> readingsToMake(archive::Archive& archive,
                                                        const std::vector<archive::StoredEntry>& news,
                                                        const core::Text& siteHost, const DetailPace& pace,
                                                        const std::optional<NeverReadAsked>& neverRead) {
    std::vector<DetailTask> tasks;
    const auto add = [&](const archive::StoredEntry& entry) {
        // An entry can be among the news and the retries or never-read ones too; it gets one task,
        // at its first place.
        const bool known = std::ranges::any_of(tasks, [&](const DetailTask& task) { return task.entry == entry.id; });
        // onSite is false for an absent address, which the dereference below relies on.
        if (!known && onSite(entry.record.url, siteHost)) {
            tasks.push_back(DetailTask{entry.id, *entry.record.url});
        }
    };
    for (const archive::StoredEntry& entry : news) {
        auto details = archive.detailsOf(entry.id);
        if (auto* const failure = std::get_if<archive::Failure>(&details)) {
            return std::move(*failure);
        }
        // A reading made before (another run's) is not made again here.
        if (!std::get<std::optional<archive::EntryDetails>>(details)) {
            add(entry);
        }
    }
    // Retries come after the news, so when the run's bound cuts the list, the news are read first.
    // The list is not cut here: next stops at the bound.
    auto retries = archive.detailsToRetry(pace.attempts);
    if (auto* const failure = std::get_if<archive::Failure>(&retries)) {
        return std::move(*failure);
    }
    for (const archive::StoredEntry& entry : std::get<std::vector<archive::StoredEntry>>(retries)) {
        add(entry);
    }
    // Never-read entries only fill up the run. With a bound of 10 and 7 tasks so far, at most 3
    // are added.
    if (neverRead && tasks.size() < pace.readingsPerRun) {
        std::vector<core::Text> regions;
        for (const std::size_t index : neverRead->regions) {
            regions.emplace_back(check::regionDirectory[index].displayName);
        }
        // The news never read are among them too: as many again as the bound
        // leaves room for after them.
        auto never = archive.decisionsNeverRead(siteHost, regions, pace.readingsPerRun);
        if (auto* const failure = std::get_if<archive::Failure>(&never)) {
            return std::move(*failure);
        }
        for (const archive::StoredEntry& entry : std::get<std::vector<archive::StoredEntry>>(never)) {
            // Tested against the tasks and not the rows passed, since add may skip a row as known
            // or off the site.
            if (tasks.size() >= pace.readingsPerRun) {
                break;
            }
            add(entry);
        }
    }
    return tasks;
}

DetailReading::DetailReading(std::vector<DetailTask> tasks, DetailPace pace, sweep::SweepPage& page,
                             sweep::SweepClock& clock, archive::Archive& archive, Ended ended,
                             AttachmentReading attachments)
    : tasks_{std::move(tasks)},
      pace_{pace},
      page_{page},
      clock_{clock},
      archive_{archive},
      whenEnded_{std::move(ended)},
      attachments_{std::move(attachments)} {}

void DetailReading::start() {
    // Going through the clock matters for an empty list too, where next ends the run at once.
    clock_.after(0, guarded([this] { next(); }));
}

std::function<void()> DetailReading::guarded(std::function<void()> step) {
    // The generation is taken when the step is wrapped, so raise generation_ before wrapping, not
    // after. A timer wrapped at 5 does nothing once loadEnded has made it 6.
    return [this, generation = generation_, step = std::move(step)] {
        if (generation == generation_ && !ended_) {
            step();
        }
    };
}

void DetailReading::next() {
    // With 60 tasks and a bound of 50, this is reached at 50; leaveTheRest moves at_ to the end,
    // so the test below ends the run in the same call.
    if (at_ < tasks_.size() && at_ >= pace_.readingsPerRun) {
        leaveTheRest();
    }
    if (at_ >= tasks_.size()) {
        // Set before the callback, so that ended() is already true inside it and guarded steps
        // still waiting are dropped.
        ended_ = true;
        whenEnded_();
        return;
    }
    clock_.after(untilSpaced(), guarded([this] { load(); }));
}

std::int32_t DetailReading::untilSpaced() const {
    if (!lastLoadAt_) {
        return 0;
    }
    const double due = *lastLoadAt_ + pace_.spacingMilliseconds / 1000.0;
    // With the last load at 100 s, a spacing of 5000 ms and the clock at 102.5 s, this gives 2500.
    // Rounding up keeps the wait from ending a fraction early, and a due time already past gives
    // 0.
    return std::max(0, static_cast<std::int32_t>(std::ceil((due - clock_.seconds()) * 1000.0)));
}

void DetailReading::load() {
    const DetailTask& task = tasks_[at_];
    // Read before the load, because keepPage counts on from its attempts and fail carries its
    // contents over.
    auto earlier = archive_.detailsOf(task.entry);
    earlier_ = std::holds_alternative<std::optional<archive::EntryDetails>>(earlier)
                   ? std::get<std::optional<archive::EntryDetails>>(earlier)
                   : std::nullopt;
    // Taken at the start of the load, so a slow page uses up part of the spacing itself.
    lastLoadAt_ = clock_.seconds();
    // Raised before both callbacks are wrapped, so they share one generation. Whichever runs first
    // raises it again and silences the other.
    ++generation_;
    page_.load(task.address, guarded([this] { loadEnded(); }));
    clock_.after(
        pace_.loadBoundMilliseconds, guarded([this] {
            fail("the detail page did not load within " + std::to_string(pace_.loadBoundMilliseconds / 1000) + " s");
        }));
}

void DetailReading::loadEnded() {
    ++generation_;  // the loading bound's timer has nothing more to do
    const core::PageLoadReport report = page_.loadReport();
    if (report.failure != core::PageLoadReport::Failure::none) {
        fail("the detail page could not be reached" +
             (report.failureMessage.empty() ? core::Text{} : ": " + report.failureMessage));
        return;
    }
    if (report.httpStatus >= 400) {
        fail("the detail page answered HTTP " + std::to_string(report.httpStatus));
        return;
    }
    // guarded only wraps steps without arguments, so the callback that takes a result makes the
    // same test by hand.
    page_.runScript(core::Text{detailPageScript}, std::chrono::milliseconds{pace_.answerLimitMilliseconds},
                    [this, generation = generation_](const core::ScriptResult& result) {
                        if (generation == generation_ && !ended_) {
                            answered(result);
                        }
                    });
}

void DetailReading::answered(const core::ScriptResult& result) {
    if (!result.answered) {
        fail("the detail page did not answer within " + std::to_string(pace_.answerLimitMilliseconds / 1000) + " s");
        return;
    }
    DetailRead read = readDetailAnswer(result.text);
    if (const auto* const unread = std::get_if<DetailUnread>(&read)) {
        fail(unread->why);
        return;
    }
    DetailPage& page = std::get<DetailPage>(read);
    if (attachments_.readText) {
        // The address is a text of its own, not a reference into the page, so the page can be
        // moved away on the next line.
        if (const std::optional<core::Text> pdf = pdfToRead(page, attachments_.siteHost)) {
            fetchAttachment(std::move(page), *pdf);
            return;
        }
    }
    keepPage(page, {});
}

// The PDF is fetched as a page is loaded: the pace's spacing after the load
// before, within the loading bound.
void DetailReading::fetchAttachment(DetailPage page, const core::Text& url) {
    // The page waits here while the PDF is fetched, since its number and attachments are kept
    // whatever comes of the PDF.
    waitingForAttachment_ = std::move(page);
    ++generation_;
    clock_.after(untilSpaced(), guarded([this, url] {
                     // The fetch counts as a load, so the next page is spaced from it and not from
                     // this entry's page.
                     lastLoadAt_ = clock_.seconds();
                     // The script runs in the page still loaded, so no other load may come
                     // between. Its limit is the loading bound, as it waits for a whole file.
                     page_.runScript(attachmentFetchScript(url, attachments_.byteLimit),
                                     std::chrono::milliseconds{pace_.loadBoundMilliseconds},
                                     [this, url, generation = generation_](const core::ScriptResult& result) {
                                         if (generation == generation_ && !ended_) {
                                             attachmentAnswered(url, result);
                                         }
                                     });
                 }));
}

void DetailReading::attachmentAnswered(const core::Text& url, const core::ScriptResult& result) {
    // Relies on fetchAttachment having stored the page. Each path below keeps it, so a PDF that
    // fails costs only a note, not the reading.
    DetailPage page = std::move(*waitingForAttachment_);
    waitingForAttachment_.reset();
    if (!result.answered) {
        keepPage(page, url + " did not come within " + std::to_string(pace_.loadBoundMilliseconds / 1000) + " s");
        return;
    }
    AttachmentText text = attachmentText(attachments_, url, result.text);
    if (const auto* const unread = std::get_if<AttachmentUnread>(&text)) {
        keepPage(page, unread->why);
        return;
    }
    // The PDF's text replaces the body's entirely, so the fields are extracted from the PDF alone.
    page.text = std::move(std::get<core::Text>(text));
    keepPage(page, {});
}

void DetailReading::keepPage(const DetailPage& page, const core::Text& note) {
    // Successful readings count as well: after 2 failures, a success is saved with 3 attempts.
    const std::int64_t attempts = (earlier_ ? earlier_->attempts : 0) + 1;
    keep(detailsOf(page, attempts, clock_.localTimestamp()), true, {}, note);
}

void DetailReading::fail(const core::Text& why) {
    keep(failedReading(earlier_, why, clock_.localTimestamp()), false, why);
}

void DetailReading::keep(const archive::EntryDetails& details, bool read, const core::Text& why,
                         const core::Text& note) {
    // Voids what still waits for this entry, such as the loading timeout when the load has just
    // failed.
    ++generation_;
    const DetailTask& task = tasks_[at_];
    DetailOutcome outcome{task.entry, task.address, read, why, note};
    auto transaction = archive_.beginWrite();
    if (auto* const failure = std::get_if<archive::Failure>(&transaction)) {
        outcome.read = false;
        outcome.why = "the archive could not keep the decision: " + failure->why;
    } else {
        archive::WriteTransaction& writing = std::get<archive::WriteTransaction>(transaction);
        archive::Outcome kept = archive_.saveDetails(writing, task.entry, details);
        // An empty outcome means success, so the commit is tried only after a successful save, and
        // its own failure is reported the same way.
        if (!kept) {
            kept = writing.commit();
        }
        if (kept) {
            // A page that was read but not saved is reported as not read.
            outcome.read = false;
            outcome.why = "the archive could not keep the decision: " + kept->why;
        }
    }
    // Added before next runs, because next may end the run and call whenEnded_, by which time this
    // outcome must be there. A failure to save still moves on to the next task.
    outcomes_.push_back(std::move(outcome));
    ++at_;
    next();
}

void DetailReading::leaveTheRest() {
    const core::Text why =
        "left for a later run: one run reads at most " + std::to_string(pace_.readingsPerRun) + " decisions";
    const core::Text at = clock_.localTimestamp();
    // Counted before the loop moves at_: 60 tasks with 50 done leave 10, including those that
    // already have a record.
    leftForLater_ = tasks_.size() - at_;
    auto transaction = archive_.beginWrite();
    if (auto* const writing = std::get_if<archive::WriteTransaction>(&transaction)) {
        archive::Outcome kept;
        for (; at_ < tasks_.size() && !kept; ++at_) {
            auto earlier = archive_.detailsOf(tasks_[at_].entry);
            if (const auto* const failure = std::get_if<archive::Failure>(&earlier)) {
                // Only an entry without a record is marked; an existing one keeps its text and
                // attempts. The first failure ends the loop, and then nothing is committed.
                kept = *failure;
            } else if (!std::get<std::optional<archive::EntryDetails>>(earlier)) {
                kept = archive_.saveDetails(*writing, tasks_[at_].entry, details::leftForLater(why, at));
            }
        }
        if (!kept) {
            writing->commit();
        }
    }
    // Whatever could not be marked is still found by --details, or was
    // marked by an earlier run.
    at_ = tasks_.size();
}

}  // namespace csrc::details
