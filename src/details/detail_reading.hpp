// SPDX-License-Identifier: MIT
#pragma once

// Reads the decisions behind entries from their detail pages, one page at a
// time in one page of the sweep's kind, each load at least the pace's
// spacing after the one before and at most the pace's readings a run, and
// keeps each in the archive as it is
// read (detail_page.hpp), in a write transaction of its own. A page that
// cannot be read (an HTTP error, no body, no load or answer in time) keeps
// its reason and one more attempt; readingsToMake gives it again to later
// runs until its attempts run out.
//
// A page whose decision is only a PDF attachment (pdf_attachment.hpp) has
// that PDF fetched from the loaded page, a load of its own for the pace, and
// its text read; one that cannot be fetched or read leaves the page's
// reading as it is, with the reason in its outcome's note.
//
// Every step runs from the clock's or the page's callbacks; the run ends
// from the clock too, never inside start().

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "archive/archive.hpp"
#include "core/text.hpp"
#include "details/pdf_attachment.hpp"
#include "sweep/option_table.hpp"
#include "sweep/sweep_page.hpp"

namespace csrc::details {

struct DetailPace {
    std::int32_t spacingMilliseconds = sweep::detailSpacingSeconds * 1000;  // between the starts of two loads
    std::int32_t loadBoundMilliseconds = 30'000;
    std::int32_t answerLimitMilliseconds = 10'000;
    std::int64_t attempts = 5;  // readings of one entry's page, in all runs, before it is left
    // Pages loaded in one run; the entries beyond are left for later runs,
    // so that a run with many news still ends in minutes.
    std::size_t readingsPerRun = sweep::decisionsPerRun;
};

// With --details: the archived entries of these regions whose decisions
// were never read are read too, after the news and the retries.
struct NeverReadAsked {
    std::vector<std::size_t> regions;  // indices into the region directory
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
    core::Text why;   // not read: why, in English
    core::Text note;  // read without its PDF attachment's text: why, in English
};

// The entries whose pages are to be read: the new ones whose link is on the
// site, then those of earlier runs whose readings failed and may be tried
// again (from the archive), then, when asked, archived entries never read
// (as many as one run reads), each once.
archive::Result<std::vector<DetailTask>> readingsToMake(archive::Archive& archive,
                                                        const std::vector<archive::StoredEntry>& news,
                                                        const core::Text& siteHost, const DetailPace& pace,
                                                        const std::optional<NeverReadAsked>& neverRead = std::nullopt);

class DetailReading {
public:
    using Ended = std::function<void()>;

    // The page, the clock and the archive must outlive the run. Without a
    // reader of attachments' texts, no attachment is fetched.
    DetailReading(std::vector<DetailTask> tasks, DetailPace pace, sweep::SweepPage& page, sweep::SweepClock& clock,
                  archive::Archive& archive, Ended ended, AttachmentReading attachments = {});
    DetailReading(const DetailReading&) = delete;
    DetailReading& operator=(const DetailReading&) = delete;

    void start();
    bool ended() const { return ended_; }
    // Each task's outcome, in the tasks' order, as far as the run came.
    const std::vector<DetailOutcome>& outcomes() const { return outcomes_; }
    // The tasks beyond the run's bound. Those never tried before are kept
    // in the archive as left for later, attempts untouched, so that later
    // runs read them as they read a failed one.
    std::size_t leftForLater() const { return leftForLater_; }

private:
    void next();
    void load();
    void loadEnded();
    void answered(const core::ScriptResult& result);
    void fetchAttachment(DetailPage page, const core::Text& url);
    void attachmentAnswered(const core::Text& url, const core::ScriptResult& result);
    void keepPage(const DetailPage& page, const core::Text& note);
    void fail(const core::Text& why);
    void keep(const archive::EntryDetails& details, bool read, const core::Text& why, const core::Text& note = {});
    void leaveTheRest();
    std::int32_t untilSpaced() const;
    std::function<void()> guarded(std::function<void()> step);

    const std::vector<DetailTask> tasks_;
    const DetailPace pace_;
    sweep::SweepPage& page_;
    sweep::SweepClock& clock_;
    archive::Archive& archive_;
    Ended whenEnded_;
    const AttachmentReading attachments_;
    std::vector<DetailOutcome> outcomes_;
    std::size_t at_ = 0;
    std::size_t leftForLater_ = 0;
    std::uint64_t generation_ = 0;
    std::optional<double> lastLoadAt_;
    std::optional<archive::EntryDetails> earlier_;
    std::optional<DetailPage> waitingForAttachment_;
    bool ended_ = false;
};

}  // namespace csrc::details
