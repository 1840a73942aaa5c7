#pragma once

// The Monitor: start-up, the two event handlers, page loading and the update
// check, over the window layer and the browser component.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/browser_component.hpp"
#include "monitor/region_directory.hpp"
#include "core/text.hpp"
#include "core/window_layer.hpp"

namespace csrc::monitor {

// How the program's checks are made, fixed when the program is built.
struct CheckSettings {
    // A page still loading this long after its address was written (the
    // first page: after MainWindow was created) is checked as it is.
    int loadBoundSeconds = 30;
    // Takes each check's log line (no line break); may be empty.
    std::function<void(const Text&)> writeLogLine;
};

class Monitor {
public:
    Monitor(ui::WindowLayer& layer, browser::BrowserComponent& browserComponent, Text siteHost,
            CheckSettings settings);

    // Creates the script runner and MainWindow (the first check runs while it
    // is hidden), then runs the main loop. Returns 0, or -1 when MainWindow
    // could not be created.
    int startUp();

    void onMainWindowCreated();
    void onRegionSelected();
    void loadRegionPage(const RegionEntry& entry);

    void buildDateCaption();
    // loadFinished: false when the loading bound ended the poll.
    void cleanPageAndCheck(bool loadFinished);
    void compareNewestDate(bool loadFinished);

    void releaseAtExit();

    const Text& monthText() const { return monthText_; }
    const Text& dayText() const { return dayText_; }
    const Text& todayText() const { return todayText_; }

private:
    enum class LoadWait { finished, bounded, stopFlow };

    // Polls the loading-completed query at once and then every 500 ms, until
    // the loading bound has passed since startTick. stopFlow when MainWindow
    // is gone, or the control has no view and so can never finish loading.
    LoadWait waitUntilLoaded(std::uint32_t startTick);
    void checkAfterLoading(std::uint32_t startTick);
    browser::ScriptResult runScriptOnCurrentView(const Text& code);
    // Whether the browser shows a page of the site host's origin; false once
    // MainWindow is gone.
    bool showsSitePage();

    ui::WindowLayer& layer_;
    browser::BrowserComponent& browserComponent_;
    const Text siteHost_;
    const CheckSettings settings_;

    std::unique_ptr<browser::ScriptRunner> scriptRunner_;
    Text monthText_;
    Text dayText_;
    Text todayText_;
};

// The whole run: startUp, then the layer's end sequence. Returns the process
// exit code.
int runProgram(ui::WindowLayer& layer, browser::BrowserComponent& browserComponent, Text siteHost,
               CheckSettings settings);

}  // namespace csrc::monitor
