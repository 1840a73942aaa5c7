// SPDX-License-Identifier: MIT
#include "sweep/news_report.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "sweep/exit_status.hpp"
#include "sweep/seen_entries.hpp"
#include "sweep/sweep_texts.hpp"
#include "sweep/terminal_text.hpp"
#include "sweep/xml_text.hpp"

namespace csrc::sweep {

namespace {

// Turns the checks' new entries into an exit status, a list for the terminal and a desktop
// notification. All three draw on the same counts of new entries and unreadable regions, and each
// lets trouble show, so that a run that could not look is not taken for one that found nothing.
// The notification body is built line by line in three parallel forms: plain, escaped, and escaped
// with links.
constexpr std::string_view columnGap = "  ";

std::size_t unreadableCount(std::span<const RegionCheck> checks) {
    return static_cast<std::size_t>(std::count_if(checks.begin(), checks.end(), [](const RegionCheck& check) {
        return check.outcome.result == check::CheckResult::unreadable;
    }));
}

// The span points into the check's own entries and is valid only as long as the check is. A null
// newEntries, where the run could not tell, reads as empty here.
std::span<const check::ListEntry> newOf(const RegionCheck& check) {
    return check.newEntries ? std::span<const check::ListEntry>{*check.newEntries}
                            : std::span<const check::ListEntry>{};
}

// Decides which addresses become links; an entry with another scheme is shown as text alone.
bool isWebAddress(std::string_view url) { return url.starts_with("https://") || url.starts_with("http://"); }

// Adds one line to all three forms, so they keep the same lines in the same order. The plain text
// is escaped here, but linked must arrive already escaped, since it may hold an anchor that a
// second escaping would turn into visible text.
void appendLine(NoticeBody& body, const core::Text& plain, const core::Text& linked) {
    for (core::Text* const form : {&body.plain, &body.markup, &body.linked}) {
        if (!form->empty()) {
            *form += "\n";
        }
    }
    body.plain += plain;
    body.markup += xmlEscaped(plain);
    body.linked += linked;
}

// What the notification says of an entry after its region: what was read
// of its decision, else its title.
core::Text entryLine(const RegionCheck& check, const check::ListEntry& entry) {
    // Decisions are looked up by the entry's identity, not its position, so the same entryIdentity
    // must have made the map's keys.
    const auto found = check.decisions.find(entryIdentity(entry));
    if (found == check.decisions.end()) {
        return entry.title;
    }
    const core::Text line = decisionLine(found->second);
    if (line.empty()) {
        return entry.title;
    }
    // With a party the line stands in for the title. Without one it only points to the attachment,
    // which would not say what the entry is, so the title goes before it.
    return found->second.parties.empty() ? entry.title + core::Text{texts::decisionAttachmentSeparator} + line : line;
}

// Every watched name the news hits, each once, in the order of the news.
std::vector<core::Text> watchHitsOf(std::span<const RegionCheck> checks) {
    std::vector<core::Text> hits;
    for (const RegionCheck& check : checks) {
        for (const check::ListEntry& entry : newOf(check)) {
            const auto found = check.watchHits.find(entryIdentity(entry));
            if (found == check.watchHits.end()) {
                continue;
            }
            for (const core::Text& hit : found->second) {
                // A linear search rather than a set, because the names must keep the order in
                // which the news first hits them.
                if (std::find(hits.begin(), hits.end(), hit) == hits.end()) {
                    hits.push_back(hit);
                }
            }
        }
    }
    return hits;
}

}  // namespace

std::size_t newEntryCount(std::span<const RegionCheck> checks) {
    std::size_t count = 0;
    for (const RegionCheck& check : checks) {
        count += check.newEntries ? check.newEntries->size() : 0;
    }
    return count;
}

int newsExitStatus(std::span<const RegionCheck> checks, const NewsKnown& known) {
    // Trouble outranks news: two new entries and one unreadable region give 3, not 1, because the
    // run cannot vouch for the rest.
    if (unreadableCount(checks) > 0 || known.recordUnread) {
        return exit_status::notEverythingDone;
    }
    return newEntryCount(checks) > 0 ? exit_status::somethingToReport : exit_status::nothingToReport;
}

core::Text newsList(std::span<const RegionCheck> checks, const NewsKnown& known) {
    core::Text list;
    if (newEntryCount(checks) > 0) {
        list = core::Text{texts::newsListHeading} + "\n";
        for (const RegionCheck& check : checks) {
            for (const check::ListEntry& entry : newOf(check)) {
                // Region, title and address go through terminalText before they reach the
                // terminal. An entry without an address still gets its line, which then ends after
                // the gap.
                list.append(terminalText(check.region)).append(columnGap).append(entry.date).append(columnGap);
                list.append(terminalText(entry.title)).append(columnGap);
                list.append(terminalText(entry.url.value_or(""))).append("\n");
            }
        }
    }
    const std::size_t unread = unreadableCount(checks);
    // An unread record is the wider trouble and takes the place of the count of unreadable
    // regions; the two are not shown together.
    if (known.recordUnread) {
        list += core::Text{texts::newsRecordUnread} + "\n";
    } else if (unread > 0) {
        list += std::to_string(unread) + core::Text{texts::newsRegionsUnreadAfter} + "\n";
    }
    if (known.recordUnwritten) {
        list += core::Text{texts::newsRecordUnwritten} + "\n";
    }
    // Still empty only when there was no new entry and no trouble to tell, so "none" is not
    // printed beside a warning.
    if (list.empty()) {
        list = core::Text{texts::newsListNone} + "\n";
    }
    return list;
}

// For a body of one line without a link, where the marked-up and linked forms are the same.
NoticeBody plainNoticeBody(const core::Text& plain) { return NoticeBody{plain, xmlEscaped(plain), xmlEscaped(plain)}; }

// Returns nothing only when there is no new entry, every region could be read and the record was
// read too; otherwise there is something to show.
std::optional<NewsNotification> newsNotification(std::span<const RegionCheck> checks, const NewsKnown& known) {
    const std::size_t total = newEntryCount(checks);
    const std::size_t unreadable = unreadableCount(checks);
    const core::Text unreadableLine = std::to_string(unreadable) + core::Text{texts::sweepUnreadableCount};
    // Comes before the test of unreadable regions, so when both happened the notification speaks
    // of the record.
    if (known.recordUnread && total == 0) {
        const core::Text line{texts::newsRecordUnread};
        return NewsNotification{core::Text{texts::sweepUnreadableSummary}, plainNoticeBody(line)};
    }
    if (total == 0) {
        // An unattended run that could not read a region must not look like
        // a quiet day.
        if (unreadable > 0) {
            return NewsNotification{core::Text{texts::sweepUnreadableSummary}, plainNoticeBody(unreadableLine)};
        }
        return std::nullopt;
    }
    NewsNotification notice{
        core::Text{texts::newsSummaryBefore} + std::to_string(total) + core::Text{texts::newsSummaryAfter}, {}};
    // Placed first in the body, ahead of the entries, and gathered from all the news, including
    // entries that the limit below leaves unnamed.
    if (const std::vector<core::Text> hits = watchHitsOf(checks); !hits.empty()) {
        core::Text line{texts::watchHitsBefore};
        for (std::size_t at = 0; at < hits.size(); ++at) {
            line += (at == 0 ? "" : core::Text{texts::sweepRegionSeparator}) + hits[at];
        }
        appendLine(notice.body, line, xmlEscaped(line));
    }
    std::size_t named = 0;
    for (const RegionCheck& check : checks) {
        for (const check::ListEntry& entry : newOf(check)) {
            // This leaves only the inner loop, but named stays at the limit, so later regions stop
            // at their first entry too. Were the limit 5, regions with 4 and 3 new entries would
            // show 4 and 1.
            if (named == notifiedEntryLimit) {
                break;
            }
            ++named;
            const core::Text heading = check.region + core::Text{texts::sweepTitleSeparator};
            const core::Text shown = entryLine(check, entry);
            const core::Text title = xmlEscaped(shown);
            // Text and address are each escaped before the anchor is put around them; escaping the
            // finished line would destroy the tag, and a raw quote in the address would end the
            // attribute early.
            appendLine(notice.body, heading + shown,
                       xmlEscaped(heading) + (entry.url && isWebAddress(*entry.url)
                                                  ? "<a href=\"" + xmlEscaped(*entry.url) + "\">" + title + "</a>"
                                                  : title));
        }
    }
    // The line gives the total, not the number left out: 7 new entries with 5 named says 7.
    if (total > named) {
        const core::Text more =
            core::Text{texts::sweepMoreBefore} + std::to_string(total) + core::Text{texts::sweepMoreAfter};
        appendLine(notice.body, more, xmlEscaped(more));
    }
    // Added even when there is news, so that the entries shown are not taken for a complete
    // picture.
    if (unreadable > 0) {
        appendLine(notice.body, unreadableLine, xmlEscaped(unreadableLine));
    }
    return notice;
}

}  // namespace csrc::sweep
