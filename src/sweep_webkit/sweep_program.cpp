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
#include "sweep/sweep.hpp"
#include "sweep/sweep_options.hpp"
#include "sweep/sweep_report.hpp"
#include "sweep_webkit/desktop_notification.hpp"
#include "sweep_webkit/display_loss.hpp"
#include "sweep_webkit/glib_clock.hpp"
#include "sweep_webkit/offscreen_page.hpp"
#include "sweep_webkit/page_processes.hpp"
#include "ui/gtk/local_clock.hpp"

namespace csrc::sweep::webkit {

namespace {

constexpr int usageErrorStatus = 2;
// As exitStatus gives it when a region could not be read.
constexpr int unreadStatus = 3;

// The help is cut where the lines on --jobs go, which sweep_options writes.
constexpr std::string_view optionsHelpBeforeJobs =
    "\n"
    "Checks the enforcement-disclosure list pages of the regions, without a window, and\n"
    "tells which show an entry dated today.\n"
    "\n"
    "  -a, --check-all    check every region (or those named by --region)\n"
    "      --json         one JSON object per region and line instead of the table\n"
    "      --settle TEXT  seconds to wait after the page has loaded, as the window's\n"
    "                     box reads them (default 1)\n";
constexpr std::string_view optionsHelpAfterJobs =
    "      --region NAME  check only this region, as named in the drop-down; repeatable\n"
    "      --notify       tell the desktop when a region has an update today\n"
    "  -h, --help         show this help\n"
    "      --version      show the version\n"
    "\n"
    "Exit status: 0 no update today, 1 an update today, 3 a region could not be read,\n"
    "2 a usage error or no display.\n";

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

// The table or the JSON lines of the checks, on standard output.
void writeResults(const SweepOptions& options, std::span<const RegionCheck> checks) {
    if (options.json) {
        Text lines;
        for (const RegionCheck& check : checks) {
            lines += jsonLine(check) + "\n";
        }
        writeOut(stdout, lines);
    } else {
        writeOut(stdout, resultTable(checks));
    }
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
            writeOut(stderr, "csrc-monitor: " + command.error + "\n" + Text{usageText});
            return usageErrorStatus;
        case ParsedCommand::Action::help:
            writeOut(stdout,
                     Text{usageText} + Text{optionsHelpBeforeJobs} + jobsOptionHelp() + Text{optionsHelpAfterJobs});
            return 0;
        case ParsedCommand::Action::version:
            writeOut(stdout, "csrc-monitor " CSRC_VERSION_TEXT "\n");
            return 0;
        case ParsedCommand::Action::sweep:
            break;
    }
    if (gtk_init_check(nullptr, nullptr) == FALSE) {
        writeOut(stderr,
                 "csrc-monitor: no display to run the browser engine on (is DISPLAY set?); on a server, run it "
                 "under a virtual one: xvfb-run -a csrc-monitor --check-all\n");
        return usageErrorStatus;
    }

    const std::vector<RegionCheck> checks = runChecks(command.options, siteHost, loadBoundSeconds);
    writeResults(command.options, checks);
    if (command.options.notify) {
        if (const std::optional<Notification> notice = notificationFor(checks)) {
            if (const std::optional<Text> failure = notifyDesktop(notice->summary, notice->body)) {
                writeOut(stderr, "csrc-monitor: could not notify the desktop: " + *failure + "\n");
            }
        }
    }
    return exitStatus(checks);
}

}  // namespace csrc::sweep::webkit
