// SPDX-License-Identifier: MIT
#include "sweep_webkit/sweep_program.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "archive/archive.hpp"
#include "archive_report/search_run.hpp"
#include "archive_report/watch_file.hpp"
#include "archive_store/archive_seen_entries.hpp"
#include "browser/webkit/webkit_component.hpp"
#include "check/date_texts.hpp"
#include "core/translation.hpp"
#include "desktop/desktop_channels.hpp"
#include "desktop/display_loss.hpp"
#include "desktop/private_display.hpp"
#include "details/decision_news.hpp"
#include "details/detail_reading.hpp"
#include "platform/gtk/local_clock.hpp"
#include "platform/posix/terminal_width.hpp"
#include "state_folder/archive_path.hpp"
#include "sweep/exit_status.hpp"
#include "sweep/run_ending.hpp"
#include "sweep/sweep.hpp"
#include "sweep/sweep_options.hpp"
#include "sweep/sweep_report.hpp"
#include "sweep/sweep_texts.hpp"
#include "sweep_webkit/backfill_program.hpp"
#include "sweep_webkit/decision_pages.hpp"
#include "sweep_webkit/engine_page.hpp"
#include "sweep_webkit/glib_clock.hpp"
#include "sweep_webkit/main_loop.hpp"
#include "sweep_webkit/page_processes.hpp"
#include "sweep_webkit/resource_filter.hpp"
#include "sweep_webkit/terminal_output.hpp"

namespace csrc::sweep_webkit {

namespace {

// The table (with --new, the list of new entries after it) or the JSON lines
// of the checks, on standard output.
void writeResults(const sweep::SweepOptions& options, std::span<const sweep::RegionCheck> checks,
                  const sweep::NewsKnown& known) {
    // Goes to standard error, so that standard output holds nothing but the table or the JSON
    // lines.
    if (const std::optional<core::Text> fault = sweep::commonFaultLine(checks)) {
        sayOnStderr(*fault);
    }
    // The list of new entries belongs to the table alone: with JSON chosen, neither newOnly nor
    // known changes what is written.
    if (options.json) {
        writeOut(stdout, sweep::jsonLines(checks));
    } else {
        writeOut(stdout,
                 sweep::resultTable(checks) + (options.newOnly ? sweep::newsList(checks, known) : core::Text{}));
    }
}

// Builds the pages and the plan, then blocks in a main loop of its own until the sweep's last
// callback quits it, and returns the results gathered by then. The sweep works through references
// and bare pointers to the locals here, so they are declared before it and go after it.
std::vector<sweep::RegionCheck> runChecks(const sweep::SweepOptions& options, const core::Text& siteHost,
                                          int loadBoundSeconds, browser::webkit::WebKitComponent& component,
                                          const ResourceFilter& filter) {
    GlibClock clock;
    const MainLoop loop = newMainLoop();

    // A filter that could not be made does not stop the run: the reason is told here, once, and
    // the checks go on without it.
    if (filter.failure()) {
        writeOut(stderr, core::filledIn(core::translated("csrc-monitor: pages load their images and style sheets "
                                                         "too: {why}"),
                                        {{"why", *filter.failure()}}) +
                             "\n");
    }
    // No more pages than there are regions to check: 8 jobs for 3 regions ask for 3 pages, 2 jobs
    // for 10 regions ask for 2.
    const std::size_t pageCount = std::min(static_cast<std::size_t>(options.jobs), options.regions.size());
    std::vector<std::unique_ptr<EnginePage>> pages;
    std::vector<sweep::SweepPage*> pageViews;
    for (std::unique_ptr<browser::webkit::OffscreenPage>& page :
         component.createOffscreenPages(pageCount, [&filter](WebKitWebView* view) { filter.applyTo(view); })) {
        pages.push_back(std::make_unique<EnginePage>(std::move(page)));
        // The sweep gets bare pointers while the vector of owners keeps the pages alive. Each page
        // is allocated by itself, so its address holds when the vector grows.
        pageViews.push_back(pages.back().get());
    }

    sweep::SweepPlan plan;
    plan.regions = options.regions;
    plan.siteHost = siteHost;
    plan.originOf = [&component](const core::Text& address) { return component.originOf(address); };
    // Made into text once, before the first check, so the plan carries one date for the whole run,
    // even when the run passes midnight.
    plan.todayText = check::makeDateTexts(platform::gtk::localDate()).today;
    plan.settleMilliseconds = options.settleMilliseconds;
    plan.loadBoundSeconds = loadBoundSeconds;

    const ProgressLine progress;
    // The first callback asks the sweep itself for its planned count, so it must not be called
    // before the constructor has finished. Both callbacks hold references to locals of this
    // function.
    sweep::Sweep sweep{std::move(plan), pageViews, clock,
                       [&](const sweep::RegionCheck& check, std::size_t done) {
                           if (progress.shown()) {
                               progress.update(sweep::progressLine(done, sweep.checksPlanned(), check));
                           } else {
                               // Unattended runs keep a record of every check.
                               writeOut(stderr, sweep::logLine(check) + "\n");
                           }
                       },
                       [&] { g_main_loop_quit(loop.get()); }};
    // Covers the time in which the loop runs. The handler captures the progress line and the
    // sweep, and is declared after them, so it is destroyed before they are. It writes the checks
    // finished so far: with 5 results for 12 regions, the message is given 5 as checked and 12 as
    // planned. The news is worked out only after this function, hence the empty known.
    const desktop::DisplayLoss displayLoss{[&] {
        progress.clear();
        const std::vector<sweep::RegionCheck> checked = sweep.results();
        writeResults(options, checked, {});
        writeOut(stderr, core::filledIn(core::translated(sweep::texts::sweepDisplayLost),
                                        {{"checked", std::to_string(checked.size())},
                                         {"planned", std::to_string(options.regions.size())}}) +
                             "\n");
        // Not every region was read.
        return sweep::exit_status::notEverythingDone;
    }};
    // The last callback has to come from inside the loop: a quit asked for before g_main_loop_run
    // has no effect, and the loop would then wait with nothing left to end it.
    sweep.start();
    g_main_loop_run(loop.get());
    // Takes the progress line off the terminal before anything else is written, or the next text
    // would start in the middle of it.
    progress.clear();
    return sweep.results();
}

// Reads the decisions behind the run's news from their detail pages, one
// page of the component's at a time, into the archive, and gives the checks
// what it keeps of them. A decision not read is told on standard error and
// tried again by later runs; nothing of it changes the run's status.
void readDecisions(std::vector<sweep::RegionCheck>& checks, std::span<const sweep::RegionNews> news,
                   const sweep::SweepOptions& options, const core::Text& siteHost, int loadBoundSeconds,
                   browser::webkit::WebKitComponent& component, const ResourceFilter& filter,
                   const std::optional<decisions::WatchList>& watchList) {
    // The titles are screened even when no decision could be read.
    const auto screened = [&] {
        // Without a watch file there is no list, and no check is marked. The early returns below
        // call this too, so a failing archive does not cost the run its watch hits.
        if (watchList) {
            details::markWatchHits(*watchList, checks);
        }
    };
    const core::Text path = state_folder::archivePath(options);
    // No path means no archive to read into, so no detail page is loaded.
    if (path.empty()) {
        screened();
        return;
    }
    auto opened = archive::Archive::open(path);
    if (const auto* const failure = std::get_if<archive::Failure>(&opened)) {
        sayOnStderr(core::filledIn(core::translated(sweep::texts::decisionsUnread), {{"why", failure->why}}));
        screened();
        return;
    }
    // Refers into the variant above, which therefore has to stay in scope for as long as the
    // archive is used.
    archive::Archive& archive = std::get<archive::Opened>(opened).archive;
    const details::DetailPace pace = detailPace(loadBoundSeconds);
    // Filled only when the details option is on, and then with the regions asked for; otherwise
    // readingsToMake is handed an empty optional.
    std::optional<details::NeverReadAsked> neverRead;
    if (options.details) {
        neverRead = details::NeverReadAsked{options.regions};
    }
    auto entries = details::newsEntries(archive, checks, news);
    // A failure from newsEntries is passed on as the failure of the tasks, so the one test below
    // handles both steps and readingsToMake never sees missing entries.
    auto tasks = std::holds_alternative<archive::Failure>(entries)
                     ? archive::Result<std::vector<details::DetailTask>>{std::get<archive::Failure>(entries)}
                     : details::readingsToMake(archive, std::get<std::vector<archive::StoredEntry>>(entries), siteHost,
                                               pace, neverRead);
    if (const auto* const failure = std::get_if<archive::Failure>(&tasks)) {
        sayOnStderr(core::filledIn(core::translated(sweep::texts::decisionsUnread), {{"why", failure->why}}));
        screened();
        return;
    }
    // The tasks are moved out, so they must not be used after this call. The callback at the end
    // is for a display that goes while pages are being read; it writes the results itself and
    // returns the status.
    readDetailPages(std::move(std::get<std::vector<details::DetailTask>>(tasks)), pace, siteHost, archive, component,
                    filter, [&] {
                        // What was read is kept already; the deliveries stay pending for the next run.
                        details::showDecisions(archive, checks);
                        writeResults(options, checks, {});
                        writeOut(stderr, core::Text{core::translated(sweep::texts::decisionsDisplayLost)} + "\n");
                        return sweep::exit_status::notEverythingDone;
                    });
    // Comes after the reading, so that the checks also get what this run has just put into the
    // archive. A failure is told and the checks go on as they are.
    if (archive::Outcome failure = details::showDecisions(archive, checks)) {
        sayOnStderr(core::filledIn(core::translated(sweep::texts::decisionsUnread), {{"why", failure->why}}));
    }
    screened();
}

// A run outside any desktop session makes a display of its own, and so does
// one whose session has gone and left its display named. False, once it has
// said why, when the toolkit has no display.
bool openDisplay(std::unique_ptr<desktop::PrivateDisplay>& privateDisplay) {
    core::Text privateFailure;
    core::Text stale;
    // A named display that does not answer is dropped from the environment. The next test then
    // sees no name, so one branch starts a private display for both cases. The name is read before
    // it is forgotten, as the messages below need it.
    if (desktop::environmentNamesDisplay() && !desktop::namedDisplayAnswers()) {
        stale = desktop::namedDisplay();
        desktop::forgetNamedDisplay();
    }
    if (!desktop::environmentNamesDisplay()) {
        // The caller owns the private display and has to keep it for as long as it uses the
        // toolkit.
        privateDisplay = desktop::PrivateDisplay::start(privateFailure);
        // Told here only when the private display took over; if that failed too, the stale name
        // goes into the message for having no display.
        if (privateDisplay && !stale.empty()) {
            writeOut(stderr, desktop::staleDisplayMessage(stale));
        }
    }
    // Has to follow the steps above, since GTK opens the display that the environment names at
    // this moment. gtk_init would end the process on failure; this form lets the caller return its
    // own status.
    if (gtk_init_check(nullptr, nullptr) == FALSE) {
        writeOut(stderr, desktop::noDisplayMessage(privateFailure, stale));
        return false;
    }
    return true;
}

}  // namespace

int runSweepProgram(std::span<const std::string_view> arguments, const core::Text& siteHost, int loadBoundSeconds) {
    const sweep::ParsedCommand command = sweep::parseCommand(arguments);
    // Usage errors, help, version and search return from here without opening a display, so they
    // also work where there is none.
    switch (command.action) {
        case sweep::ParsedCommand::Action::usageError:
            writeOut(stderr, "csrc-monitor: " + command.error + "\n" + sweep::usageText());
            return sweep::exit_status::usageError;
        case sweep::ParsedCommand::Action::help:
            writeOut(stdout, sweep::helpText());
            return 0;
        case sweep::ParsedCommand::Action::version:
            writeOut(stdout, "csrc-monitor " CSRC_VERSION_TEXT "\n");
            return 0;
        case sweep::ParsedCommand::Action::search:
            return archive_report::runSearch(
                command.options,
                archive_report::SearchRun{state_folder::archivePath(command.options),
                                          platform::posix::terminalColumns(STDOUT_FILENO, 120),
                                          [](const core::Text& text) { writeOut(stdout, text); }, sayOnStderr});
        case sweep::ParsedCommand::Action::backfill: {
            // Declared outside the call below, so the display lasts until the backfill has
            // returned its status.
            std::unique_ptr<desktop::PrivateDisplay> privateDisplay;
            if (!openDisplay(privateDisplay)) {
                return sweep::exit_status::noDisplay;
            }
            return runBackfillProgram(command.options, siteHost, loadBoundSeconds);
        }
        case sweep::ParsedCommand::Action::sweep:
            break;
    }
    const sweep::SweepOptions& options = command.options;
    // A list that cannot be used is the command's fault: told before any page loads.
    std::optional<decisions::WatchList> watchList;
    // An empty name means no watch file was asked for, and watchList stays empty. A reading
    // without a list ends the run with its error.
    if (!options.watchFile.empty()) {
        decisions::WatchListReading reading = archive_report::readWatchFile(options.watchFile);
        if (!reading.list) {
            sayOnStderr(reading.error);
            return sweep::exit_status::usageError;
        }
        watchList = std::move(reading.list);
    }
    // Declared before the component and the filter, so it is destroyed after them: they never
    // outlive the display they run on.
    std::unique_ptr<desktop::PrivateDisplay> privateDisplay;
    if (!openDisplay(privateDisplay)) {
        return sweep::exit_status::noDisplay;
    }

    keepPageProcessesSmall();
    browser::webkit::WebKitComponent component;
    // Made once and used twice, for the checks and later for the decision pages, so it lives until
    // endRun has returned.
    const ResourceFilter filter;
    std::vector<sweep::RegionCheck> checks = runChecks(options, siteHost, loadBoundSeconds, component, filter);
    // The time is taken after the checks are done. The feed and the archive below both get this
    // same end.now, so what they record carries one timestamp.
    sweep::RunEnd end{GlibClock{}.localTimestamp(), std::nullopt,
                      [&options](std::span<const sweep::RegionCheck> checked, const sweep::NewsKnown& known) {
                          writeResults(options, checked, known);
                      },
                      sayOnStderr};
    // Without a feed file end.feed stays empty.
    if (!options.atomFile.empty()) {
        end.feed = sweep::FeedSource{siteHost, "csrc-monitor " CSRC_VERSION_TEXT, end.now};
    }
    archive_store::ArchiveSeenEntries store{
        archive_store::ArchivePlaces{state_folder::archivePath(options), state_folder::ownArchiveFolder(options),
                                     state_folder::seenEntriesFolder(options), options.atomFile, end.now}};
    // Holds references to the component, the filter and the watch list of this function, so it may
    // be called only while endRun runs.
    end.readDecisions = [&](std::vector<sweep::RegionCheck>& checked, std::span<const sweep::RegionNews> news) {
        readDecisions(checked, news, options, siteHost, loadBoundSeconds, component, filter, watchList);
    };
    desktop::DesktopChannels channels;
    return sweep::endRun(options, checks, store, channels, end);
}

}  // namespace csrc::sweep_webkit
