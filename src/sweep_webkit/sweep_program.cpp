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

namespace csrc::sweep::webkit {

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
    void update(const Text& line) const {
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
Text writeResults(const SweepOptions& options, std::span<const RegionCheck> checks) {
    Text lines;
    for (const RegionCheck& check : checks) {
        lines += jsonLine(check) + "\n";
    }
    if (options.json) {
        writeOut(stdout, lines);
    } else {
        writeOut(stdout, resultTable(checks) + (options.newOnly ? newsList(checks) : Text{}));
    }
    return lines;
}

std::vector<RegionCheck> runChecks(const SweepOptions& options, const Text& siteHost, int loadBoundSeconds) {
    keepPageProcessesSmall();
    const browser::webkit::WebKitComponent component;
    browser::webkit::LiveViews registry;
    browser::webkit::PopupWindows popups;
    GlibClock clock;
    const std::unique_ptr<GMainLoop, MainLoopUnref> loop{g_main_loop_new(nullptr, FALSE)};

    const ResourceFilter filter;
    if (filter.failure()) {
        writeOut(stderr, "csrc-monitor: pages load their images and style sheets too: " + *filter.failure() + "\n");
    }
    const std::size_t pageCount = std::min(static_cast<std::size_t>(options.jobs), options.regions.size());
    std::vector<std::unique_ptr<OffscreenPage>> pages;
    std::vector<SweepPage*> pageViews;
    for (std::size_t i = 0; i < pageCount; ++i) {
        pages.push_back(std::make_unique<OffscreenPage>(registry, popups, filter));
        pageViews.push_back(pages.back().get());
    }

    SweepPlan plan;
    plan.regions = options.regions;
    plan.siteHost = siteHost;
    plan.originOf = [&component](const Text& address) { return component.originOf(address); };
    plan.todayText = monitor::makeDateTexts(gtk::localDate()).today;
    plan.settleMilliseconds = options.settleMilliseconds;
    plan.loadBoundSeconds = loadBoundSeconds;

    const ProgressLine progress;
    Sweep sweep{std::move(plan), pageViews, clock,
                [&](const RegionCheck& check, std::size_t done) {
                    if (progress.shown()) {
                        progress.update(progressLine(done, sweep.checksPlanned(), check));
                    } else {
                        // Unattended runs keep a record of every check.
                        writeOut(stderr, logLine(check) + "\n");
                    }
                },
                [&] { g_main_loop_quit(loop.get()); }};
    const DisplayLoss displayLoss{[&] {
        progress.clear();
        const std::vector<RegionCheck> checked = sweep.results();
        writeResults(options, checked);
        writeOut(stderr, Text{texts::sweepDisplayLostBefore} + std::to_string(checked.size()) +
                             Text{texts::sweepDisplayLostOf} + std::to_string(options.regions.size()) +
                             Text{texts::sweepDisplayLostAfter} + "\n");
        // Not every region was read.
        return unreadStatus;
    }};
    sweep.start();
    g_main_loop_run(loop.get());
    progress.clear();
    return sweep.results();
}

}  // namespace

int runSweepProgram(std::span<const std::string_view> arguments, const Text& siteHost, int loadBoundSeconds) {
    const ParsedCommand command = parseCommand(arguments);
    switch (command.action) {
        case ParsedCommand::Action::usageError:
            writeOut(stderr, "csrc-monitor: " + command.error + "\n" + usageText());
            return usageErrorStatus;
        case ParsedCommand::Action::help:
            writeOut(stdout, helpText());
            return 0;
        case ParsedCommand::Action::version:
            writeOut(stdout, "csrc-monitor " CSRC_VERSION_TEXT "\n");
            return 0;
        case ParsedCommand::Action::sweep:
            break;
    }
    // A run outside any desktop session makes a display of its own.
    Text privateFailure;
    const std::unique_ptr<PrivateDisplay> privateDisplay =
        environmentNamesDisplay() ? nullptr : PrivateDisplay::start(privateFailure);
    if (gtk_init_check(nullptr, nullptr) == FALSE) {
        writeOut(stderr, noDisplayMessage(privateFailure));
        return noDisplayStatus;
    }

    std::vector<RegionCheck> checks = runChecks(command.options, siteHost, loadBoundSeconds);
    bool everythingDone = rememberRun(command.options, checks, siteHost);
    const Text lines = writeResults(command.options, checks);
    everythingDone = notifyRun(command.options, checks) && everythingDone;
    everythingDone = runCommand(command.options, checks, lines) && everythingDone;
    return runStatus(command.options, checks, everythingDone);
}

}  // namespace csrc::sweep::webkit
