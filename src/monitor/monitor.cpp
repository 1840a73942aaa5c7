#include "monitor/monitor.hpp"

#include <utility>

#include "monitor/date_texts.hpp"
#include "core/main_window_description.hpp"
#include "monitor/page_scripts.hpp"
#include "monitor/settle_delay.hpp"
#include "monitor/site_origin.hpp"
#include "monitor/wait.hpp"
#include "core/user_texts.hpp"

namespace csrc::monitor {

namespace {

constexpr std::int32_t pollIntervalMilliseconds = 500;

}  // namespace

Monitor::Monitor(ui::WindowLayer& layer, browser::BrowserComponent& browserComponent, Text siteHost)
    : layer_(layer), browserComponent_(browserComponent), siteHost_(std::move(siteHost)) {}

int Monitor::startUp() {
    scriptRunner_ = browserComponent_.createScriptRunner();
    layer_.registerExitRoutine({this, [this] { releaseAtExit(); }});

    const ui::MainWindowContent content{
        mainWindowDescription,
        regionDisplayNames,
        siteHost_ + Text{regionDirectory.front().pagePath},
        [this] { onMainWindowCreated(); },
        [this] { onRegionSelected(); },
    };
    if (!layer_.loadMainWindow(content)) {
        return -1;
    }
    layer_.runMainLoop();
    return 0;
}

void Monitor::onMainWindowCreated() {
    buildDateCaption();
    if (!waitUntilLoaded()) {
        return;
    }
    cleanPageAndCheck();
    if (browser::BrowserControl* const browser = layer_.browserControl()) {
        browser->setNewWindowNavigation(true);
    }
}

void Monitor::onRegionSelected() {
    // Every row is compared, and the selection is read afresh for each: a
    // selection made inside a nested load changes what the later rows see.
    for (const RegionEntry& entry : regionDirectory) {
        if (!layer_.mainWindowExists()) {
            return;
        }
        const Text selected = layer_.itemText(layer_.selectionIndex());
        if (selected == entry.displayName) {
            loadRegionPage(entry);
        }
    }
}

void Monitor::loadRegionPage(const RegionEntry& entry) {
    browser::BrowserControl* const browser = layer_.browserControl();
    if (browser == nullptr) {
        return;
    }
    browser->writeAddress(siteHost_ + Text{entry.pagePath});
    if (!waitUntilLoaded()) {
        return;
    }
    cleanPageAndCheck();
}

bool Monitor::waitUntilLoaded() {
    for (;;) {
        const browser::BrowserControl* const browser = layer_.browserControl();
        if (browser == nullptr) {
            return false;
        }
        if (browser->isLoadingCompleted()) {
            return true;
        }
        if (browser->getViewHandle() == 0) {
            return false;
        }
        waitProcessingEvents(layer_, pollIntervalMilliseconds);
    }
}

void Monitor::buildDateCaption() {
    DateTexts texts = makeDateTexts(layer_.localDate());
    monthText_ = std::move(texts.month);
    dayText_ = std::move(texts.day);
    todayText_ = std::move(texts.today);
    layer_.setCaption(dateCaption(todayText_));
}

Text Monitor::runScriptOnCurrentView(const Text& code) {
    const browser::BrowserControl* const browser = layer_.browserControl();
    if (browser == nullptr || scriptRunner_ == nullptr) {
        return {};
    }
    return scriptRunner_->runScript(browser->getViewHandle(), code);
}

void Monitor::cleanPageAndCheck() {
    for (const std::string_view statement : pageCleanupScripts) {
        if (!layer_.mainWindowExists()) {
            return;
        }
        // A failing statement only returns its error text; the rest still run.
        runScriptOnCurrentView(Text{statement});
    }
    if (!layer_.mainWindowExists()) {
        return;
    }
    waitProcessingEvents(layer_, settleDelayMilliseconds(layer_.editText()));
    compareNewestDate();
}

void Monitor::compareNewestDate() {
    if (!layer_.mainWindowExists()) {
        return;
    }
    const Text pageDate = runScriptOnCurrentView(Text{newestDateQuery});
    if (pageDate != todayText_ || !showsSitePage()) {
        return;
    }
    const Text region = layer_.itemText(layer_.selectionIndex());
    layer_.showMessageBox(region + Text{texts::updateNotice}, Text{texts::alertTitle});
}

bool Monitor::showsSitePage() {
    const browser::BrowserControl* const browser = layer_.browserControl();
    return browser != nullptr && isOnSite(browser->currentAddress(), siteHost_);
}

void Monitor::releaseAtExit() {
    monthText_.clear();
    dayText_.clear();
    todayText_.clear();
    scriptRunner_.reset();
}

int runProgram(ui::WindowLayer& layer, browser::BrowserComponent& browserComponent, Text siteHost) {
    Monitor monitor{layer, browserComponent, std::move(siteHost)};
    if (monitor.startUp() != 0) {
        // MainWindow could not be made; the layer has said so. Nothing to release.
        return -1;
    }
    return layer.endProgram();
}

}  // namespace csrc::monitor
