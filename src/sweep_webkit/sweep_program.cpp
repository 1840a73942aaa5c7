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
#include "sweep/sweep.hpp"
#include "sweep/sweep_options.hpp"
#include "sweep/sweep_report.hpp"
#include "sweep_webkit/desktop_notification.hpp"
#include "sweep_webkit/glib_clock.hpp"
#include "sweep_webkit/offscreen_page.hpp"
#include "sweep_webkit/private_display.hpp"
#include "ui/gtk/local_clock.hpp"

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
        pages.push_back(std::make_unique<OffscreenPage>(component, registry, popups));
        pageViews.push_back(pages.back().get());
    }

    SweepPlan plan;
    plan.regions = options.regions;
    plan.siteHost = siteHost;
    plan.siteOrigin = component.originOf(siteHost);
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

    const std::vector<RegionCheck> checks = runChecks(command.options, siteHost);
    if (command.options.json) {
        Text lines;
        for (const RegionCheck& check : checks) {
            lines += jsonLine(check) + "\n";
        }
        writeOut(stdout, lines);
    } else {
        writeOut(stdout, resultTable(checks));
    }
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
