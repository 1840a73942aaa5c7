// SPDX-License-Identifier: MIT
#include "sweep/sweep_report.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "check/answer_text.hpp"
#include "check/check_report.hpp"
#include "core/user_texts.hpp"
#include "sweep/attempts.hpp"
#include "sweep/decision_json.hpp"
#include "sweep/display_width.hpp"
#include "sweep/exit_status.hpp"
#include "sweep/seen_entries.hpp"
#include "sweep/sweep_texts.hpp"
#include "sweep/terminal_text.hpp"

namespace csrc::sweep {

namespace {

using check::CheckResult;
// Members keep the order they are written in.
using Json = nlohmann::ordered_json;

// Goes between padded columns only; the last column of the table gets neither padding nor gap.
constexpr std::string_view columnGap = "  ";
// Fills the date cell when no newest date was found, and also the count cell of an unreadable
// region, so that a count nobody could take does not look like 0.
constexpr std::string_view noDate = "-";
// The widest a title in the table gets, in columns.
constexpr std::size_t titleColumns = 30;
// Titles the notification names before it only counts the rest.
constexpr std::size_t namedTitles = 3;

// The summary line, the exit status and the notification all count through here, so they agree on
// what each result means.
std::size_t countOf(std::span<const RegionCheck> checks, CheckResult result) {
    return static_cast<std::size_t>(std::count_if(
        checks.begin(), checks.end(), [result](const RegionCheck& check) { return check.outcome.result == result; }));
}

// The number of entries dated today: those of the newest date, when that is today.
std::size_t entriesToday(const RegionCheck& check) {
    // Without this check the newest entries of an earlier day would be counted as today's, since
    // the count below compares with the newest date and not with the clock.
    if (check.outcome.result != CheckResult::today) {
        return 0;
    }
    const auto& entries = check.outcome.entries;
    // A list may also hold older entries: dates 12-18, 12-18 and 12-17 with newest date 12-18 give
    // 2.
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [&](const check::ListEntry& entry) {
        return entry.date == check.outcome.newestDate;
    }));
}

// The first entry in list order that entriesToday would count, or null when there is none. The
// pointer leads into the check's own entries, so it must not outlive the check.
const check::ListEntry* firstEntryToday(const RegionCheck& check) {
    for (const check::ListEntry& entry : check.outcome.entries) {
        if (check.outcome.result == CheckResult::today && entry.date == check.outcome.newestDate) {
            return &entry;
        }
    }
    return nullptr;
}

// Turns an empty text into JSON null, so a reader of the line can tell "not known" from a text.
Json textOrNull(const core::Text& text) { return text.empty() ? Json{} : Json(text); }

Json readerName(check::DateReader reader) {
    switch (reader) {
        // Both read a span.date: the span list's, or the page's only one.
        case check::DateReader::dateQuery:
        case check::DateReader::spanList:
            return "span";
        case check::DateReader::table:
            return "table";
        case check::DateReader::none:
            break;
    }
    // Empty braces make a JSON null here, not an empty object.
    return {};
}

// The entries in the shape every list of them has in the JSON lines.
Json entriesJson(std::span<const check::ListEntry> entries) {
    // Made an array explicitly: a default Json would print as null when there are no entries, not
    // as [].
    Json list = Json::array();
    for (const check::ListEntry& entry : entries) {
        list.push_back(Json{{"date", entry.date},
                            {"title", entry.title},
                            {"url", entry.url ? Json(*entry.url) : Json(nullptr)},
                            {"number", textOrNull(entry.number)}});
    }
    return list;
}

core::Text dumped(const Json& json) {
    // A page's text that is not valid UTF-8 must not end the output.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The new entries as JSON text, each with what was read of its decision and
// what it hit of the watch list.
core::Text newEntriesText(const RegionCheck& check) {
    // Needs newEntries to be set; jsonLine checks that before calling. The JSON array has the same
    // order as newEntries, so one index serves both in the loop.
    const Json entries = entriesJson(*check.newEntries);
    core::Text list = "[";
    for (std::size_t at = 0; at < entries.size(); ++at) {
        // The key under which both the decisions and the watch list hits of this entry are looked
        // up.
        const core::Text identity = entryIdentity((*check.newEntries)[at]);
        core::Text object = dumped(entries[at]);
        // The entry's own members, then these.
        object.pop_back();
        // When decisions were asked for, an entry without one still gets the members, taken from a
        // default EntryDecision, so every object in the list has them.
        if (check.decisionsAsked) {
            const auto found = check.decisions.find(identity);
            object += "," + decisionMembers(found != check.decisions.end() ? found->second : EntryDecision{});
        }
        // An entry that hit nothing gets an empty array; the member is left out altogether when no
        // watch list was asked for.
        if (check.watchAsked) {
            const auto hits = check.watchHits.find(identity);
            object += ",\"watchHits\":" + dumped(hits != check.watchHits.end() ? Json(hits->second) : Json::array());
        }
        list += (at == 0 ? "" : ",") + object + "}";
    }
    return list + "]";
}

}  // namespace

// Only an unreadable outcome carries its reason; the other two results are fixed texts. The table
// and the progress line both take their wording from here.
core::Text resultText(const check::CheckOutcome& outcome) {
    switch (outcome.result) {
        case CheckResult::today:
            return core::Text{texts::sweepResultToday};
        case CheckResult::otherDay:
            return core::Text{texts::sweepResultNone};
        case CheckResult::unreadable:
            break;
    }
    return core::Text{texts::sweepResultUnreadable} + outcome.reason;
}

namespace {

// The 结果 column of a row, which names a second attempt.
core::Text rowResult(const RegionCheck& check) {
    core::Text result = resultText(check.outcome);
    if (check.attempts > 1) {
        result += core::Text{texts::sweepAttemptBefore} + std::to_string(check.attempts) +
                  core::Text{texts::sweepAttemptAfter};
    }
    return result;
}

}  // namespace

// Works in two passes: every cell is made first, headings included, because a column's width is
// known only once its longest cell is. Then each row is padded and joined, and the summary line
// closes the table.
core::Text resultTable(std::span<const RegionCheck> checks) {
    using Row = std::array<core::Text, 6>;
    std::vector<Row> rows{Row{core::Text{texts::sweepHeadingIndex}, core::Text{texts::sweepHeadingRegion},
                              core::Text{texts::sweepHeadingDate}, core::Text{texts::sweepHeadingToday},
                              core::Text{texts::sweepHeadingResult}, core::Text{texts::sweepHeadingFirstTitle}}};
    for (const RegionCheck& check : checks) {
        const bool read = check.outcome.result != CheckResult::unreadable;
        const core::Text date = check.outcome.newestDate.empty() ? core::Text{noDate} : check.outcome.newestDate;
        // Null unless the region has an entry of today, which leaves the title cell empty.
        const check::ListEntry* const first = firstEntryToday(check);
        // The index counts from 0 and is shown from 1. The title goes through terminalText before
        // it is shortened, so the limit applies to the text as it will be printed.
        rows.push_back(
            Row{std::to_string(check.index + 1), check.region, date,
                read ? std::to_string(entriesToday(check)) : core::Text{noDate}, rowResult(check),
                first != nullptr ? shortenedToWidth(terminalText(first->title), titleColumns) : core::Text{}});
    }
    std::array<std::size_t, 6> widths{};
    for (const Row& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            // Measured in terminal columns, not bytes: 结果 is six bytes in UTF-8 but takes up four
            // columns, so byte counts would put the columns out of line.
            widths[column] = std::max(widths[column], displayWidth(row[column]));
        }
    }
    core::Text table;
    for (const Row& row : rows) {
        core::Text line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            const bool last = column + 1 == row.size();
            line += last ? row[column] : padToWidth(row[column], widths[column]) + core::Text{columnGap};
        }
        // No blanks after the last text of a row without a title.
        while (line.ends_with(' ')) {
            line.pop_back();
        }
        table += line + "\n";
    }
    return table + summaryLine(checks) + "\n";
}

// Five checks, two with entries today, two of another day and one unreadable, put the numbers 5,
// 2, 2 and 1 between the texts, in that order.
core::Text summaryLine(std::span<const RegionCheck> checks) {
    return std::to_string(checks.size()) + core::Text{texts::sweepSummaryRegions} +
           std::to_string(countOf(checks, CheckResult::today)) + core::Text{texts::sweepSummaryNone} +
           std::to_string(countOf(checks, CheckResult::otherDay)) + core::Text{texts::sweepSummaryUnreadable} +
           std::to_string(countOf(checks, CheckResult::unreadable)) + core::Text{texts::sweepSummaryEnd};
}

// One check as a single JSON object; no newline is added here.
core::Text jsonLine(const RegionCheck& check) {
    const check::CheckOutcome& outcome = check.outcome;
    // "today" is false for an unreadable region too, so it is "error", null unless reading failed,
    // that tells the two apart. The time is rounded to three decimals: 1.23456 becomes 1234.56,
    // then 1235, then 1.235.
    Json line{
        {"index", check.index + 1},
        {"region", check.region},
        {"address", check.address},
        {"newestDate", textOrNull(outcome.newestDate)},
        {"today", outcome.result == CheckResult::today},
        {"error", outcome.result == CheckResult::unreadable ? Json(outcome.reason) : Json{}},
        // Milliseconds are all a check's time is worth.
        {"seconds", std::round(check.seconds * 1000.0) / 1000.0},
        {"dateFrom", readerName(outcome.reader)},
        {"todayCount", entriesToday(check)},
        {"entries", entriesJson(outcome.entries)},
        {"checkedAt", textOrNull(check.checkedAt)},
        {"attempts", check.attempts},
    };
    core::Text text = dumped(line);
    // Three cases: a list, possibly [], when newEntries is set; null when news was asked for but
    // there is no list; no such member when neither holds.
    if (check.newEntries || check.newsAsked) {
        // The last member, after the others.
        text.pop_back();
        text += ",\"newEntries\":" + (check.newEntries ? newEntriesText(check) : core::Text{"null"}) + "}";
    }
    // Done last, so that it covers the text of the new entries as well as the other members.
    return escapedLineSeparators(text);
}

std::optional<core::Text> commonFaultLine(std::span<const RegionCheck> checks) {
    // One region has nothing in common with others, and front() below needs at least one check.
    if (checks.size() < 2) {
        return std::nullopt;
    }
    const core::PageLoadReport& first = checks.front().load;
    // The first check is compared as well, so its own result and kind of failure are tested along
    // with the rest.
    const bool oneFault = std::all_of(checks.begin(), checks.end(), [&first](const RegionCheck& check) {
        return check.outcome.result == CheckResult::unreadable &&
               check.load.failure == core::PageLoadReport::Failure::connection &&
               check.load.connectionFault == first.connectionFault;
    });
    const check::PageEvidence evidence{first};
    // Having the same fault everywhere is not enough; it must also be one that lies with this
    // machine. Looking at the first report suffices, because all share its connection fault.
    if (!oneFault || !isThisMachinesFault(evidence)) {
        return std::nullopt;
    }
    return core::filledIn(
        core::translated(texts::everyRegionFailed),
        {{"count", std::to_string(checks.size())}, {"why", check::onOneLine(checks.front().outcome.reasonEnglish)}});
}

// An unreadable region outweighs any find: three regions with news and one unreadable give
// notEverythingDone. No checks at all give nothingToReport.
int exitStatus(std::span<const RegionCheck> checks) {
    if (countOf(checks, CheckResult::unreadable) > 0) {
        return exit_status::notEverythingDone;
    }
    return countOf(checks, CheckResult::today) > 0 ? exit_status::somethingToReport : exit_status::nothingToReport;
}

// Collects the names of the regions with entries today and the first few titles across all of
// them, and falls back to a count of unreadable regions when there are no such entries.
std::optional<Notification> notificationFor(std::span<const RegionCheck> checks) {
    core::Text regions;
    core::Text titles;
    std::size_t titlesToday = 0;
    for (const RegionCheck& check : checks) {
        if (check.outcome.result != CheckResult::today) {
            continue;
        }
        regions += (regions.empty() ? core::Text{} : core::Text{texts::sweepRegionSeparator}) + check.region;
        for (const check::ListEntry& entry : check.outcome.entries) {
            if (entry.date != check.outcome.newestDate) {
                continue;
            }
            // Counts every entry of today, also those past the limit, and the count runs on across
            // regions. With five entries three are named, and the closing line gets the number 5,
            // not 2.
            if (++titlesToday <= namedTitles) {
                // Appended piece by piece, as in progressLine: GCC 12's false warning.
                titles.append("\n").append(check.region).append(texts::sweepTitleSeparator).append(entry.title);
            }
        }
    }
    if (titlesToday > namedTitles) {
        // Appended piece by piece: GCC 12 warns wrongly about overlapping
        // copies in this chain of "+" in an optimised build.
        titles.append("\n").append(texts::sweepMoreBefore).append(std::to_string(titlesToday));
        titles.append(texts::sweepMoreAfter);
    }
    const std::size_t unreadable = countOf(checks, CheckResult::unreadable);
    const core::Text unreadableLine = std::to_string(unreadable) + core::Text{texts::sweepUnreadableCount};
    // Only results of today add a region, so this text also tells whether there is any news. Each
    // title line brings its own leading newline, which is why the parts are simply joined.
    if (!regions.empty()) {
        return Notification{core::Text{core::texts::updateNotice},
                            regions + titles + (unreadable == 0 ? core::Text{} : core::Text{"\n"} + unreadableLine)};
    }
    // An unattended run that could not read a region must not look like a
    // quiet day.
    if (unreadable > 0) {
        return Notification{core::Text{texts::sweepUnreadableSummary}, unreadableLine};
    }
    // Everything was read and nothing is dated today, or there were no checks: no notification.
    return std::nullopt;
}

// Gives "[3/31] ", then the region and its result, without a newline.
core::Text progressLine(std::size_t done, std::size_t total, const RegionCheck& latest) {
    // Appended piece by piece: GCC 12 warns wrongly about overlapping copies
    // in this chain of "+" once it is inlined.
    core::Text line = "[";
    line.append(std::to_string(done)).append("/").append(std::to_string(total)).append("] ");
    line.append(latest.region).append(" ").append(resultText(latest.outcome));
    return line;
}

// The line can end in two independent notes: the attempt number, from the second attempt on, and
// the remark about the extra check at the end. When both apply they follow in that order.
core::Text logLine(const RegionCheck& check) {
    core::Text line =
        check::checkLogLine(check.region, check::loggedAddress(check.shownAddress, check.address), check.outcome) +
        check::dialogsNote(check.load);
    if (check.attempts > 1) {
        line += " (attempt " + std::to_string(check.attempts) + ")";
    }
    if (check.triedAgain) {
        line += "; the site may be holding back requests: checked once more at the end";
    }
    return line;
}

}  // namespace csrc::sweep
