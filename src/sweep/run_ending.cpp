// SPDX-License-Identifier: MIT
#include "sweep/run_ending.hpp"

#include <algorithm>
#include <string_view>

#include "sweep/exit_status.hpp"
#include "sweep/keep_seen_entries.hpp"
#include "sweep/seen_entries.hpp"
#include "sweep/sweep_report.hpp"
#include "sweep/sweep_texts.hpp"

namespace csrc::sweep {

namespace {

// Ends a run in a fixed order: the record of seen entries is kept first, then each check is given
// the news to report, decisions are read, results are written, and last the notification and the
// command are tried. The checks the caller passed hold the union of this run's news and what is
// pending for any channel, while each channel gets a copy narrowed to its own pending entries. A
// failed step does not stop the later ones; it only clears a flag that overrides the exit status
// at the end.
bool datedToday(const RegionCheck& check) { return check.outcome.result == check::CheckResult::today; }

// The checks with, as each one's news, the entries of its region given.
std::vector<RegionCheck> withNews(std::span<const RegionCheck> checks, std::span<const PendingEntry> entries) {
    // Works on a copy, because the caller's checks must keep the full reported news for the other
    // channel and for the exit status.
    std::vector<RegionCheck> told{checks.begin(), checks.end()};
    for (RegionCheck& check : told) {
        std::vector<check::ListEntry> news;
        for (const PendingEntry& pending : entries) {
            if (pending.region == check.region) {
                news.push_back(pending.entry);
            }
        }
        // A region whose news is not known stays so, unless it has some to deliver.
        if (check.newEntries || !news.empty()) {
            check.newEntries = std::move(news);
        }
    }
    return told;
}

// This run's news of a region and what is still pending for it through any
// channel, each entry once.
std::vector<check::ListEntry> reportedNews(const RegionCheck& check, const RegionNews& news,
                                           const KeptSeenEntries& kept) {
    std::vector<check::ListEntry> reported = news.newEntries;
    // Looks in the growing list itself, so an entry left over from an earlier run and pending for
    // both channels is added for the first and skipped for the second.
    const auto known = [&reported](const check::ListEntry& entry) {
        return std::any_of(reported.begin(), reported.end(), [&entry](const check::ListEntry& other) {
            return entryIdentity(other) == entryIdentity(entry);
        });
    };
    for (const auto& [channel, due] : kept.deliveries) {
        for (const PendingEntry& pending : due) {
            if (pending.region == check.region && !known(pending.entry)) {
                reported.push_back(pending.entry);
            }
        }
    }
    return reported;
}

}  // namespace

core::Text jsonLines(std::span<const RegionCheck> checks) {
    core::Text lines;
    for (const RegionCheck& check : checks) {
        lines += jsonLine(check) + "\n";
    }
    return lines;
}

int endRun(const SweepOptions& options, std::vector<RegionCheck>& checks, SeenEntriesStore& store,
           RunChannels& channels, const RunEnd& end) {
    bool everythingDone = true;
    std::vector<std::string_view> channelNames;
    if (options.newOnly && options.notify) {
        channelNames.push_back(notificationChannel);
    }
    if (options.newOnly && !options.execCommand.empty()) {
        channelNames.push_back(commandChannel);
    }
    // Stays empty in a run that keeps no record, so the lookups in its deliveries further down
    // find nothing.
    KeptSeenEntries kept;
    NewsKnown known;
    if (options.keepsSeenEntries()) {
        kept = keepSeenEntries(store, checks, SeenEntriesRequest{end.now, end.feed, channelNames});
        for (const core::Text& message : kept.messages) {
            end.say(message);
        }
        // A failure here does not return early: what was read is still printed and delivered, and
        // only the status tells of it.
        everythingDone = !kept.failed;
        known.recordUnread = kept.unread;
        known.recordUnwritten = kept.unwritten;
    }
    if (options.newOnly) {
        for (std::size_t at = 0; at < checks.size(); ++at) {
            RegionCheck& check = checks[at];
            check.newsAsked = true;
            // Unknown, not none: a region not read, or a record not read, tells nothing.
            if (kept.unread || check.outcome.result == check::CheckResult::unreadable) {
                check.newEntries = std::nullopt;
            } else {
                // Pairs news with checks by position, so the record must give one element for each
                // check, in the same order.
                check.newEntries = reportedNews(check, kept.news[at], kept);
            }
        }
    }
    // Comes after newEntries is set, which it reads, and before the results are written, which
    // show the decisions it fills in.
    if (options.keepsSeenEntries() && end.readDecisions && !kept.failed && !kept.unread) {
        end.readDecisions(checks, kept.news);
    }
    end.writeResults(checks, known);

    if (options.notify) {
        std::optional<NewsNotification> notice;
        if (options.newOnly) {
            // Uses the channel's own pending entries instead of the reported news: an entry the
            // notification took earlier but the command did not is in the table again, yet must
            // not be notified twice.
            notice = newsNotification(withNews(checks, kept.deliveries[core::Text{notificationChannel}]), known);
        } else if (const std::optional<Notification> today = notificationFor(checks)) {
            notice = NewsNotification{today->summary, plainNoticeBody(today->body)};
        }
        if (notice) {
            if (const std::optional<core::Text> failure = channels.notify(notice->summary, notice->body)) {
                end.say(core::filledIn(core::translated(texts::notificationFailed), {{"why", *failure}}));
                everythingDone = false;
            } else if (options.newOnly) {
                // Forgets only after the notification was taken. If forgetting fails, the entries
                // stay pending and the next run that checks their regions delivers them again.
                if (const std::optional<core::Text> keptFailure = forgetDeliveredEntries(
                        store, notificationChannel, kept.deliveries[core::Text{notificationChannel}])) {
                    end.say(*keptFailure);
                    everythingDone = false;
                }
            }
        }
    }

    if (!options.execCommand.empty()) {
        const std::vector<PendingEntry>& due = kept.deliveries[core::Text{commandChannel}];
        // With --new, only entries pending for the command start it; an unreadable region alone
        // does not, though it can cause a notification.
        const bool reports = options.newOnly ? !due.empty() : std::any_of(checks.begin(), checks.end(), datedToday);
        if (reports) {
            // Regions with nothing due still get their line, as withNews keeps every check.
            const core::Text input = options.newOnly ? jsonLines(withNews(checks, due)) : jsonLines(checks);
            if (const std::optional<core::Text> failure = channels.runCommand(options.execCommand, input)) {
                end.say(core::filledIn(core::translated(texts::commandFailed), {{"why", *failure}}));
                everythingDone = false;
            } else if (options.newOnly) {
                if (const std::optional<core::Text> keptFailure = forgetDeliveredEntries(store, commandChannel, due)) {
                    end.say(*keptFailure);
                    everythingDone = false;
                }
            }
        }
    }

    // The checks still hold entries pending from earlier runs, so a run that only delivers those
    // again also counts as having something to report.
    const int status = options.newOnly ? newsExitStatus(checks, known) : exitStatus(checks);
    return everythingDone ? status : exit_status::notEverythingDone;
}

}  // namespace csrc::sweep
