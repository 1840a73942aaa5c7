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
#include "monitor/check_outcome.hpp"
#include "monitor/date_texts.hpp"
#include "platform/gtk/local_clock.hpp"
#include "sweep/news_report.hpp"
#include "sweep/sweep.hpp"
#include "sweep/sweep_options.hpp"
#include "sweep/sweep_report.hpp"
#include "sweep_webkit/after_checks.hpp"
#include "sweep_webkit/glib_clock.hpp"
#include "sweep_webkit/offscreen_page.hpp"
#include "sweep_webkit/private_display.hpp"

namespace csrc::sweep::webkit {

namespace {

constexpr int usageErrorStatus = 2;

constexpr std::string_view optionsHelp =
    "\n"
    "Checks the enforcement-disclosure list pages of the regions, without a window, and\n"
    "tells which show an entry dated today.\n"
    "\n"
    "  -a, --check-all    check every region (or those named by --region)\n"
    "      --json         one JSON object per region and line instead of the table\n"
    "      --settle TEXT  seconds to wait after the page has loaded, as the window's\n"
    "                     box reads them (default 1)\n"
    "      --jobs N       pages checked at once, 1 to 37 (default 4)\n"
    "      --region NAME  check only this region, as named in the drop-down; repeatable\n"
    "      --notify       tell the desktop when a region has an update today (with\n"
    "                     --new: the region and title of each new entry)\n"
    "      --new          report the entries no run has seen before, whatever their\n"
    "                     date; the first run for a region only records its entries\n"
    "      --state-dir DIR\n"
    "                     keep the memory of seen entries in DIR (default\n"
    "                     $XDG_STATE_HOME/csrc-monitor, else ~/.local/state/csrc-monitor)\n"
    "      --exec COMMAND\n"
    "                     run COMMAND with /bin/sh once when the run reports something,\n"
    "                     the run's JSON lines on its standard input; bound to 30 s\n"
    "      --atom FILE    write an Atom feed of the newest 200 entries seen to FILE\n"
    "  -h, --help         show this help\n"
    "      --version      show the version\n"
    "\n"
    "Exit status: 0 nothing to report, 1 an update today (with --new: a new entry),\n"
    "3 a region could not be read, or the memory, the feed, the notification or the\n"
    "command failed, 2 a usage error or no display.\n";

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

std::vector<RegionCheck> runChecks(const SweepOptions& options, const Text& siteHost) {
    const browser::webkit::WebKitComponent component;
    browser::webkit::LiveViews registry;
    browser::webkit::PopupWindows popups;
    GlibClock clock;
    const std::unique_ptr<GMainLoop, MainLoopUnref> loop{g_main_loop_new(nullptr, FALSE)};

    const std::size_t pageCount = std::min(static_cast<std::size_t>(options.jobs), options.regions.size());
    std::vector<std::unique_ptr<OffscreenPage>> pages;
    std::vector<SweepPage*> pageViews;
    for (std::size_t i = 0; i < pageCount; ++i) {
        pages.push_back(std::make_unique<OffscreenPage>(registry, popups));
        pageViews.push_back(pages.back().get());
    }

    SweepPlan plan;
    plan.regions = options.regions;
    plan.siteHost = siteHost;
    plan.originOf = [&component](const Text& address) { return component.originOf(address); };
    plan.todayText = monitor::makeDateTexts(gtk::localDate()).today;
    plan.settleMilliseconds = options.settleMilliseconds;
    plan.loadBoundSeconds = CSRC_LOAD_BOUND_SECONDS;

    const ProgressLine progress;
    const std::size_t total = plan.regions.size();
    Sweep sweep{std::move(plan), pageViews, clock,
                [&](const RegionCheck& check, std::size_t done) {
                    if (progress.shown()) {
                        progress.update(progressLine(done, total, check));
                    } else {
                        // Unattended runs keep a record of every check.
                        writeOut(stderr, monitor::checkLogLine(check.region, check.address, check.outcome) + "\n");
                    }
                },
                [&] { g_main_loop_quit(loop.get()); }};
    sweep.start();
    g_main_loop_run(loop.get());
    progress.clear();
    return sweep.results();
}

}  // namespace

int runSweepProgram(std::span<const std::string_view> arguments, const Text& siteHost) {
    const ParsedCommand command = parseCommand(arguments);
    switch (command.action) {
        case ParsedCommand::Action::usageError:
            writeOut(stderr, "csrc-monitor: " + command.error + "\n" + Text{usageText});
            return usageErrorStatus;
        case ParsedCommand::Action::help:
            writeOut(stdout, Text{usageText} + Text{optionsHelp});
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
        return usageErrorStatus;
    }

    std::vector<RegionCheck> checks = runChecks(command.options, siteHost);
    bool everythingDone = rememberRun(command.options, checks, siteHost);
    Text lines;
    for (const RegionCheck& check : checks) {
        lines += jsonLine(check) + "\n";
    }
    if (command.options.json) {
        writeOut(stdout, lines);
    } else {
        writeOut(stdout, resultTable(checks) + (command.options.newOnly ? newsList(checks) : Text{}));
    }
    everythingDone = notifyRun(command.options, checks) && everythingDone;
    everythingDone = runCommand(command.options, checks, lines) && everythingDone;
    return runStatus(command.options, checks, everythingDone);
}

}  // namespace csrc::sweep::webkit
