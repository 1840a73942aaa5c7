#pragma once

// The Monitor: start-up, the two event handlers, page loading and the update
// check, over the window layer and the browser component.

#include <cstdint>
#include <memory>

#include "core/browser_component.hpp"
#include "monitor/region_directory.hpp"
#include "core/text.hpp"
#include "core/window_layer.hpp"

namespace csrc::monitor {

class Monitor {
public:
    Monitor(ui::WindowLayer& layer, browser::BrowserComponent& browserComponent, Text siteHost);

    // Creates the script runner and MainWindow (the first check runs while it
    // is hidden), then runs the main loop. Returns 0, or -1 when MainWindow
    // could not be created.
    int startUp();

    void onMainWindowCreated();
    void onRegionSelected();
    void loadRegionPage(const RegionEntry& entry);

    void buildDateCaption();
    void cleanPageAndCheck();
    void compareNewestDate();

    void releaseAtExit();

    const Text& monthText() const { return monthText_; }
    const Text& dayText() const { return dayText_; }
    const Text& todayText() const { return todayText_; }

private:
    // Polls the loading-completed query at once and then every 500 ms. False
    // when the flow must stop: MainWindow is gone, or the control has no view
    // and so can never finish loading.
    bool waitUntilLoaded();
    Text runScriptOnCurrentView(const Text& code);
    // Whether the browser shows a page of the site host's origin; false once
    // MainWindow is gone.
    bool showsSitePage();

    ui::WindowLayer& layer_;
    browser::BrowserComponent& browserComponent_;
    const Text siteHost_;

    std::unique_ptr<browser::ScriptRunner> scriptRunner_;
    Text monthText_;
    Text dayText_;
    Text todayText_;
};

// The whole run: startUp, then the layer's end sequence. Returns the process
// exit code.
int runProgram(ui::WindowLayer& layer, browser::BrowserComponent& browserComponent, Text siteHost);

}  // namespace csrc::monitor
