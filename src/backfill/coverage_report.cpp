// SPDX-License-Identifier: MIT
#include "backfill/coverage_report.hpp"

#include <algorithm>
#include <string>

#include "backfill/backfill_texts.hpp"
#include "sweep/display_width.hpp"
#include "sweep/exit_status.hpp"

namespace csrc::backfill {

namespace {

// Pages from `first` not read, to the list's last page where its total is known.
core::Text unreadPages(std::int64_t first, std::optional<std::int64_t> total, std::string_view why) {
    const std::string firstText = std::to_string(first);
    if (!total) {
        return core::filledIn(core::translated(texts::gapPagesOn), {{"first", firstText}, {"why", why}});
    }
    const std::int64_t last = std::max(first, lastPageOf(*total));
    if (last == first) {
        return core::filledIn(core::translated(texts::gapPage), {{"first", firstText}, {"why", why}});
    }
    return core::filledIn(core::translated(texts::gapPages),
                          {{"first", firstText}, {"last", std::to_string(last)}, {"why", why}});
}

// The list service's total as the region's progress holds it. A reference to
// it, or to none: a copy made by a conditional is read by GCC's optimizer as
// maybe never set.
const std::optional<std::int64_t>& reportedTotal(const RegionRun& run) {
    static const std::optional<std::int64_t> none;
    return run.progress ? run.progress->reportedTotal : none;
}

// What the run left of the region's list, or how its reading ended; empty
// for a list read to its end.
core::Text gapOf(const RegionRun& run, std::string_view since) {
    const std::optional<std::int64_t>& total = reportedTotal(run);
    switch (run.end) {
        case RegionRun::End::listEnd:
            return {};
        case RegionRun::End::since:
            return core::filledIn(core::translated(texts::endSince), {{"since", since}});
        case RegionRun::End::nothingNew:
            return core::filledIn(core::translated(texts::endNothingNew), {{"page", std::to_string(run.page)}});
        case RegionRun::End::refused:
            // A list read again was read to its end before: only the page
            // refused now, and those after it that may hold new entries, are open.
            return run.rereading ? core::filledIn(core::translated(texts::gapPagesOn),
                                                  {{"first", std::to_string(run.page)},
                                                   {"why", core::translated(texts::gapThrottled)}})
                                 : unreadPages(run.page, total, core::translated(texts::gapThrottled));
        case RegionRun::End::noChannel:
            return unreadPages(run.page, total, run.why);
        case RegionRun::End::archiveFailed:
            return unreadPages(run.page, total, core::translated(texts::gapArchive));
        case RegionRun::End::notReached:
            return unreadPages(run.progress && !run.progress->finished ? run.progress->nextPage : 1, total,
                               core::translated(texts::gapNotReached));
    }
    return {};
}

}  // namespace

core::Text coverageReport(std::span<const RegionRun> regions, std::span<const archive::RegionCoverage> coverage,
                          std::string_view since) {
    std::size_t nameWidth = 0;
    for (const RegionRun& run : regions) {
        nameWidth = std::max(nameWidth, sweep::displayWidth(run.region));
    }
    core::Text report;
    for (const RegionRun& run : regions) {
        std::int64_t archived = 0;
        for (const archive::RegionCoverage& known : coverage) {
            if (known.region == run.region) {
                archived = known.archived;
            }
        }
        const std::optional<std::int64_t>& total = reportedTotal(run);
        core::Text line = sweep::padToWidth(run.region, nameWidth + 2);
        line +=
            total ? core::filledIn(core::translated(texts::coverageCounted),
                                   {{"archived", std::to_string(archived)}, {"total", std::to_string(*total)}})
                  : core::filledIn(core::translated(texts::coverageNoTotal), {{"archived", std::to_string(archived)}});
        if (const core::Text gap = gapOf(run, since); !gap.empty()) {
            line.append("; ").append(gap);
        }
        report += line + "\n";
    }
    return report;
}

int backfillExitStatus(std::span<const RegionRun> regions) {
    return std::all_of(regions.begin(), regions.end(), [](const RegionRun& run) { return run.reachedItsEnd(); })
               ? sweep::exit_status::nothingToReport
               : sweep::exit_status::notEverythingDone;
}

}  // namespace csrc::backfill
