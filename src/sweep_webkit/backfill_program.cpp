// SPDX-License-Identifier: MIT
#include "sweep_webkit/backfill_program.hpp"

#include <glib.h>
#include <unistd.h>

#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "archive/archive.hpp"
#include "backfill/backfill.hpp"
#include "backfill/backfill_progress.hpp"
#include "backfill/backfill_texts.hpp"
#include "backfill/coverage_report.hpp"
#include "browser/webkit/webkit_component.hpp"
#include "core/translation.hpp"
#include "desktop/display_loss.hpp"
#include "details/detail_reading.hpp"
#include "platform/posix/terminal_width.hpp"
#include "state_folder/archive_path.hpp"
#include "sweep/exit_status.hpp"
#include "sweep_webkit/decision_pages.hpp"
#include "sweep_webkit/engine_page.hpp"
#include "sweep_webkit/glib_clock.hpp"
#include "sweep_webkit/main_loop.hpp"
#include "sweep_webkit/page_processes.hpp"
#include "sweep_webkit/resource_filter.hpp"
#include "sweep_webkit/terminal_output.hpp"

namespace csrc::sweep_webkit {

namespace {

// The coverage of the regions read, on standard output; false when the
// archive could not tell it.
bool writeCoverage(archive::Archive& archive, const backfill::Backfill& run, const sweep::SweepOptions& options) {
    // The archive answers with either a failure or the coverage, so the failure is ruled out
    // before std::get takes the list. This runs at the normal end and also when the display is
    // lost, where it reports what the archive holds by then.
    auto coverage = archive.coverage();
    if (const auto* const failure = std::get_if<archive::Failure>(&coverage)) {
        sayOnStderr(core::filledIn(core::translated(backfill::texts::coverageUnread), {{"why", failure->why}}));
        return false;
    }
    writeOut(stdout, backfill::coverageReport(run.regions(), std::get<std::vector<archive::RegionCoverage>>(coverage),
                                              options.since));
    return true;
}

// The decisions of the regions' archived entries never read, as many as a
// run reads; what is not read is told, and changes nothing of the status.
void readNeverRead(archive::Archive& archive, const sweep::SweepOptions& options, const core::Text& siteHost,
                   int loadBoundSeconds, browser::webkit::WebKitComponent& component, const ResourceFilter& filter) {
    // One pace serves both the choice of the readings and the loading of their pages, so the two
    // work with the same bounds.
    const details::DetailPace pace = detailPace(loadBoundSeconds);
    auto tasks = details::readingsToMake(archive, {}, siteHost, pace, details::NeverReadAsked{options.regions});
    // A failure here ends only this extra step. The caller gets no result from it and goes on to
    // the status of the list reading.
    if (const auto* const failure = std::get_if<archive::Failure>(&tasks)) {
        sayOnStderr(core::filledIn(core::translated(backfill::texts::decisionsUnread), {{"why", failure->why}}));
        return;
    }
    readDetailPages(std::move(std::get<std::vector<details::DetailTask>>(tasks)), pace, siteHost, archive, component,
                    filter, [] {
                        // The list's pages and the decisions read are kept already.
                        sayOnStderr(core::Text{core::translated(backfill::texts::displayLost)});
                        return sweep::exit_status::notEverythingDone;
                    });
}

}  // namespace

// Opens the archive, sets up one offscreen page, and lets the backfill work inside the GLib main
// loop until it calls for the loop to quit. Then come the coverage, the decisions if asked for,
// and the status. An archive without a path or one that cannot be opened ends the run before any
// browser object is made.
int runBackfillProgram(const sweep::SweepOptions& options, const core::Text& siteHost, int loadBoundSeconds) {
    const core::Text path = state_folder::archivePath(options);
    if (path.empty()) {
        sayOnStderr(core::Text{core::translated(backfill::texts::noArchiveHome)});
        return sweep::exit_status::notEverythingDone;
    }
    auto opened = archive::Archive::open(path);
    if (const auto* const failure = std::get_if<archive::Failure>(&opened)) {
        sayOnStderr(core::filledIn(core::translated(backfill::texts::archiveNotOpened), {{"why", failure->why}}));
        return sweep::exit_status::notEverythingDone;
    }
    archive::Opened& archive = std::get<archive::Opened>(opened);
    if (archive.setAside) {
        // The damaged file is kept aside; the reading starts afresh in the new one.
        sayOnStderr(archive.setAside->why);
    }

    // Stands ahead of the component and the page, before there is anything here that could start a
    // page process.
    keepPageProcessesSmall();
    browser::webkit::WebKitComponent component;
    GlibClock clock;
    const MainLoop loop = newMainLoop();
    const ResourceFilter filter;
    // The order of these locals matters, as they are destroyed in reverse. The page's setup
    // callback holds filter by reference, and the callbacks further down hold component, loop,
    // progress and run, so each has to be declared before its user.
    EnginePage page{
        std::move(component.createOffscreenPages(1, [&filter](WebKitWebView* view) { filter.applyTo(view); }).front())};

    backfill::BackfillPlan plan;
    plan.regions = options.regions;
    plan.siteHost = siteHost;
    plan.originOf = [&component](const core::Text& address) { return component.originOf(address); };
    plan.since = options.since;
    // The bound comes in seconds and the plan wants milliseconds: 60 becomes 60000.
    plan.pace.loadBoundMilliseconds = loadBoundSeconds * 1000;

    const ProgressLine progress;
    const std::size_t width = platform::posix::terminalColumns(STDERR_FILENO, 80);
    backfill::Backfill run{std::move(plan),
                           page,
                           clock,
                           archive.archive,
                           [&](const backfill::BackfillNote& note) {
                               if (progress.shown()) {
                                   // The last column is left free, since a line that fills the
                                   // terminal may wrap and could then not be redrawn in place: 80
                                   // columns give a bar of 79. A width of 0 or 1 is passed as it
                                   // is, because 0 - 1 would wrap round to a huge unsigned number.
                                   progress.update(backfill::progressBar(note, width > 1 ? width - 1 : width));
                               } else {
                                   // Unattended runs keep a record of every page.
                                   sayOnStderr(backfill::noteLine(note));
                               }
                           },
                           [&] { g_main_loop_quit(loop.get()); }};
    // Set up before the run starts, so a display lost during the first page is covered too. The
    // result of writeCoverage is not needed here, as the status is notEverythingDone either way.
    const desktop::DisplayLoss displayLoss{[&] {
        progress.clear();
        writeCoverage(archive.archive, run, options);
        sayOnStderr(core::Text{core::translated(backfill::texts::displayLost)});
        return sweep::exit_status::notEverythingDone;
    }};
    run.start();
    g_main_loop_run(loop.get());
    // Clears the progress line first, because standard output and standard error often share a
    // terminal and the report would run into it.
    progress.clear();
    // Without a coverage report the run ends here, and the decisions are not read even if they
    // were asked for.
    if (!writeCoverage(archive.archive, run, options)) {
        return sweep::exit_status::notEverythingDone;
    }
    if (options.details) {
        readNeverRead(archive.archive, options, siteHost, loadBoundSeconds, component, filter);
    }
    // The status comes from the regions' list reading alone, so decisions left unread above do not
    // change it.
    return backfill::backfillExitStatus(run.regions());
}

}  // namespace csrc::sweep_webkit
