// SPDX-License-Identifier: MIT
#include "sweep_webkit/sweep_program.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "browser/webkit/live_views.hpp"
#include "browser/webkit/popup_windows.hpp"
#include "browser/webkit/webkit_component.hpp"
#include "core/translation.hpp"
#include "core/user_texts.hpp"
#include "monitor/check_outcome.hpp"
#include "monitor/date_texts.hpp"
#include "platform/gtk/local_clock.hpp"
#include "sweep/news_report.hpp"
#include "sweep/sweep.hpp"
#include "sweep/sweep_options.hpp"
#include "sweep/sweep_report.hpp"
#include "sweep_webkit/after_checks.hpp"
#include "sweep_webkit/display_loss.hpp"
#include "sweep_webkit/glib_clock.hpp"
#include "sweep_webkit/offscreen_page.hpp"
#include "sweep_webkit/page_processes.hpp"
#include "sweep_webkit/private_display.hpp"

namespace csrc::sweep_webkit {

namespace {

// As exitStatus gives it when a region could not be read.
constexpr int unreadStatus = 3;

void writeOut(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// One line on the terminal, rewritten as checks end.
class ProgressLine {
public:
    ProgressLine() : shown_{isatty(STDERR_FILENO) == 1} {}
    bool shown() const { return shown_; }
    void update(const core::Text& line) const {
        if (shown_) {
            writeOut(stderr, "\r" + line + "\x1b[K");
        }
    }
    void clear() const {
        if (shown_) {
            writeOut(stderr, "\r\x1b[K");
        }
    }

private:
    const bool shown_;
};

struct MainLoopUnref {
    void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};

// The table (with --new, the list of new entries after it) or the JSON lines
// of the checks, on standard output. Returns the JSON lines, which --exec
// takes either way.
core::Text writeResults(const sweep::SweepOptions& options, std::span<const sweep::RegionCheck> checks) {
    core::Text lines;
    for (const sweep::RegionCheck& check : checks) {
        lines += sweep::jsonLine(check) + "\n";
    }
    if (options.json) {
        writeOut(stdout, lines);
    } else {
        writeOut(stdout, sweep::resultTable(checks) + (options.newOnly ? sweep::newsList(checks) : core::Text{}));
    }
    return lines;
}

std::vector<sweep::RegionCheck> runChecks(const sweep::SweepOptions& options, const core::Text& siteHost,
                                          int loadBoundSeconds) {
    keepPageProcessesSmall();
    const browser::webkit::WebKitComponent component;
    browser::webkit::LiveViews registry;
    browser::webkit::PopupWindows popups;
    GlibClock clock;
    const std::unique_ptr<GMainLoop, MainLoopUnref> loop{g_main_loop_new(nullptr, FALSE)};

    const ResourceFilter filter;
    if (filter.failure()) {
        writeOut(stderr, core::filledIn(core::translated("csrc-monitor: pages load their images and style sheets "
                                                         "too: {why}"),
                                        {{"why", *filter.failure()}}) +
                             "\n");
    }
    const std::size_t pageCount = std::min(static_cast<std::size_t>(options.jobs), options.regions.size());
    std::vector<std::unique_ptr<OffscreenPage>> pages;
    std::vector<sweep::SweepPage*> pageViews;
    for (std::size_t i = 0; i < pageCount; ++i) {
        pages.push_back(std::make_unique<OffscreenPage>(registry, popups, filter));
        pageViews.push_back(pages.back().get());
    }

    sweep::SweepPlan plan;
    plan.regions = options.regions;
    plan.siteHost = siteHost;
    plan.originOf = [&component](const core::Text& address) { return component.originOf(address); };
    plan.todayText = monitor::makeDateTexts(platform::gtk::localDate()).today;
    plan.settleMilliseconds = options.settleMilliseconds;
    plan.loadBoundSeconds = loadBoundSeconds;

    const ProgressLine progress;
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
    const DisplayLoss displayLoss{[&] {
        progress.clear();
        const std::vector<sweep::RegionCheck> checked = sweep.results();
        writeResults(options, checked);
        writeOut(stderr, core::filledIn(core::translated(core::texts::sweepDisplayLost),
                                        {{"checked", std::to_string(checked.size())},
                                         {"planned", std::to_string(options.regions.size())}}) +
                             "\n");
        // Not every region was read.
        return unreadStatus;
    }};
    sweep.start();
    g_main_loop_run(loop.get());
    progress.clear();
    return sweep.results();
}

}  // namespace

int runSweepProgram(std::span<const std::string_view> arguments, const core::Text& siteHost, int loadBoundSeconds) {
    const sweep::ParsedCommand command = sweep::parseCommand(arguments);
    switch (command.action) {
        case sweep::ParsedCommand::Action::usageError:
            writeOut(stderr, "csrc-monitor: " + command.error + "\n" + sweep::usageText());
            return sweep::usageErrorStatus;
        case sweep::ParsedCommand::Action::help:
            writeOut(stdout, sweep::helpText());
            return 0;
        case sweep::ParsedCommand::Action::version:
            writeOut(stdout, "csrc-monitor " CSRC_VERSION_TEXT "\n");
            return 0;
        case sweep::ParsedCommand::Action::sweep:
            break;
    }
    // A run outside any desktop session makes a display of its own, and so
    // does one whose session has gone and left its display named.
    core::Text privateFailure;
    core::Text stale;
    std::unique_ptr<PrivateDisplay> privateDisplay;
    if (environmentNamesDisplay() && !namedDisplayAnswers()) {
        stale = namedDisplay();
        forgetNamedDisplay();
    }
    if (!environmentNamesDisplay()) {
        privateDisplay = PrivateDisplay::start(privateFailure);
        if (privateDisplay && !stale.empty()) {
            writeOut(stderr, staleDisplayMessage(stale));
        }
    }
    if (gtk_init_check(nullptr, nullptr) == FALSE) {
        writeOut(stderr, noDisplayMessage(privateFailure, stale));
        return sweep::noDisplayStatus;
    }

    std::vector<sweep::RegionCheck> checks = runChecks(command.options, siteHost, loadBoundSeconds);
    bool everythingDone = rememberRun(command.options, checks, siteHost);
    const core::Text lines = writeResults(command.options, checks);
    everythingDone = notifyRun(command.options, checks) && everythingDone;
    everythingDone = runCommand(command.options, checks, lines) && everythingDone;
    return runStatus(command.options, checks, everythingDone);
}

}  // namespace csrc::sweep_webkit
