// SPDX-License-Identifier: MIT
#include "monitor/monitor.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/main_window_description.hpp"
#include "core/user_texts.hpp"
#include "monitor/check_deadline.hpp"
#include "monitor/check_outcome.hpp"
#include "monitor/crash_recheck.hpp"
#include "monitor/date_texts.hpp"
#include "monitor/page_reading.hpp"
#include "monitor/page_scripts.hpp"
#include "monitor/region_directory.hpp"
#include "monitor/settle_delay.hpp"
#include "monitor/wait.hpp"

namespace csrc::monitor {

// The program's flows over the window layer and the browser component.
class Monitor {
public:
    Monitor(core::WindowLayer& layer, core::BrowserComponent& browserComponent, core::Text siteHost,
            CheckSettings settings);

    // Creates the script runner and MainWindow (the first check runs while it
    // is hidden), then runs the main loop. Returns 0, or -1 when MainWindow
    // could not be created.
    int startUp();

private:
    void onMainWindowCreated();
    void onRegionSelected();
    void loadRegionPage(const RegionEntry& entry);

    void buildDateCaption();
    // loadFinished: false when the loading bound ended the poll. startTick:
    // when the check began, which its statements' deadline counts from.
    void cleanPageAndCheck(bool loadFinished, std::uint32_t startTick);
    void compareNewestDate(bool loadFinished, std::uint32_t startTick);

    void releaseAtExit();

    enum class LoadWait { finished, bounded, stopFlow };

    // Polls the loading-completed query at once and then every 500 ms, until
    // the loading bound has passed since startTick. stopFlow when MainWindow
    // is gone, or the control has no view and so can never finish loading.
    LoadWait waitUntilLoaded(std::uint32_t startTick);
    enum class Attempt { first, onceMore };
    void checkAfterLoading(std::uint32_t startTick, Attempt attempt = Attempt::first);
    // After a first attempt whose page's process crashed: the page asked for
    // last, loaded and checked afresh.
    void checkOnceMore(const core::Text& region);
    core::ScriptResult runScriptOnCurrentView(const core::Text& code, std::chrono::milliseconds answerLimit);
    std::int64_t elapsedSince(std::uint32_t startTick) const;

    core::WindowLayer& layer_;
    core::BrowserComponent& browserComponent_;
    const core::Text siteHost_;
    const CheckSettings settings_;
    const CheckDeadline deadline_;

    // The address last written to the browser control (at first its initial
    // address): the page a check reads is the one asked for last.
    core::Text requestedAddress_;
    std::unique_ptr<core::ScriptRunner> scriptRunner_;
    // Today's date, from MainWindow's creation on: what every check compares with.
    core::Text todayText_;
    // Which attempt each check under way is, innermost last: checks nest in
    // one another's waits, and each may be made once more.
    std::vector<Attempt> checksUnderWay_;
};

namespace {

// Keeps an entry on a stack for as long as it lives.
template <typename T>
class StackEntry {
public:
    StackEntry(std::vector<T>& stack, T entry) : stack_{stack} { stack_.push_back(entry); }
    StackEntry(const StackEntry&) = delete;
    StackEntry& operator=(const StackEntry&) = delete;
    ~StackEntry() { stack_.pop_back(); }

private:
    std::vector<T>& stack_;
};

}  // namespace

Monitor::Monitor(core::WindowLayer& layer, core::BrowserComponent& browserComponent, core::Text siteHost,
                 CheckSettings settings)
    : layer_(layer),
      browserComponent_(browserComponent),
      siteHost_(std::move(siteHost)),
      settings_(std::move(settings)),
      deadline_(settings_.loadBoundSeconds) {}

int Monitor::startUp() {
    scriptRunner_ = browserComponent_.createScriptRunner();
    layer_.registerExitRoutine({this, [this] { releaseAtExit(); }});

    requestedAddress_ = regionAddress(siteHost_, regionDirectory.front());
    const core::MainWindowContent content{
        core::mainWindowDescription,    regionDisplayNames, requestedAddress_, [this] { onMainWindowCreated(); },
        [this] { onRegionSelected(); },
    };
    if (!layer_.loadMainWindow(content)) {
        return -1;
    }
    layer_.runMainLoop();
    return 0;
}

void Monitor::onMainWindowCreated() {
    // The first page started loading as MainWindow was made.
    const std::uint32_t created = layer_.tickCount();
    buildDateCaption();
    checkAfterLoading(created);
    if (core::BrowserControl* const browser = layer_.browserControl()) {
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
        const core::Text selected = layer_.itemText(layer_.selectionIndex());
        if (selected == entry.displayName) {
            loadRegionPage(entry);
        }
    }
}

void Monitor::loadRegionPage(const RegionEntry& entry) {
    core::BrowserControl* const browser = layer_.browserControl();
    if (browser == nullptr) {
        return;
    }
    requestedAddress_ = regionAddress(siteHost_, entry);
    browser->writeAddress(requestedAddress_);
    checkAfterLoading(layer_.tickCount());
}

void Monitor::checkAfterLoading(std::uint32_t startTick, Attempt attempt) {
    const StackEntry<Attempt> underWay{checksUnderWay_, attempt};
    const LoadWait wait = waitUntilLoaded(startTick);
    if (wait != LoadWait::stopFlow) {
        cleanPageAndCheck(wait == LoadWait::finished, startTick);
    }
}

std::int64_t Monitor::elapsedSince(std::uint32_t startTick) const {
    // An unsigned difference, so a wrap of the tick count changes nothing.
    return static_cast<std::uint32_t>(layer_.tickCount() - startTick);
}

Monitor::LoadWait Monitor::waitUntilLoaded(std::uint32_t startTick) {
    for (;;) {
        const core::BrowserControl* const browser = layer_.browserControl();
        if (browser == nullptr) {
            return LoadWait::stopFlow;
        }
        if (browser->isLoadingCompleted()) {
            return LoadWait::finished;
        }
        if (browser->getViewHandle() == 0) {
            return LoadWait::stopFlow;
        }
        // A page that never finishes (an image that stalls) must not keep
        // MainWindow hidden for good.
        if (deadline_.loadBoundPassed(elapsedSince(startTick))) {
            return LoadWait::bounded;
        }
        waitProcessingEvents(layer_, pollIntervalMilliseconds);
    }
}

void Monitor::buildDateCaption() {
    todayText_ = makeDateTexts(layer_.localDate()).today;
    layer_.setCaption(dateCaption(todayText_));
}

core::ScriptResult Monitor::runScriptOnCurrentView(const core::Text& code, std::chrono::milliseconds answerLimit) {
    const core::BrowserControl* const browser = layer_.browserControl();
    if (browser == nullptr || scriptRunner_ == nullptr) {
        return {};
    }
    return scriptRunner_->runScript(browser->getViewHandle(), code, answerLimit);
}

void Monitor::cleanPageAndCheck(bool loadFinished, std::uint32_t startTick) {
    for (std::size_t i = 0; i < pageCleanupScripts.size(); ++i) {
        if (!layer_.mainWindowExists()) {
            return;
        }
        // Nothing is dispatched while a statement runs, so the settle text
        // cannot change before the settle wait reads it.
        const std::size_t statementsLeft = pageCleanupScripts.size() - i + PageReading::scriptCount;
        const std::int32_t settleAhead = settleDelayMilliseconds(layer_.editText());
        // A failing statement only returns its error text; the rest still run.
        runScriptOnCurrentView(core::Text{pageCleanupScripts[i]},
                               deadline_.nextStatementLimit(elapsedSince(startTick), statementsLeft, settleAhead));
    }
    if (!layer_.mainWindowExists()) {
        return;
    }
    waitProcessingEvents(layer_, settleDelayMilliseconds(layer_.editText()));
    compareNewestDate(loadFinished, startTick);
}

void Monitor::compareNewestDate(bool loadFinished, std::uint32_t startTick) {
    PageReading reading;
    while (const std::optional<std::string_view> script = reading.nextScript()) {
        if (!layer_.mainWindowExists()) {
            return;
        }
        reading.answered(runScriptOnCurrentView(
            core::Text{*script}, deadline_.nextStatementLimit(elapsedSince(startTick), reading.scriptsLeft(), 0)));
    }
    const core::BrowserControl* const browser = layer_.browserControl();
    if (browser == nullptr) {
        return;
    }
    const CheckContext context{todayText_, siteHost_, settings_.loadBoundSeconds, requestedAddress_,
                               [this](const core::Text& address) { return browserComponent_.originOf(address); }};
    const core::Text shown = browser->currentAddress();
    const core::PageLoadReport load = browser->loadReport();
    const CheckOutcome outcome = classifyCheck(reading.evidence(load, loadFinished, shown), context);

    const core::Text region = layer_.itemText(layer_.selectionIndex());
    if (settings_.writeLogLine) {
        // With no page shown, the page asked for is the one the line is about.
        settings_.writeLogLine(checkLogLine(region, shown.empty() ? requestedAddress_ : shown, outcome) +
                               dialogsNote(load));
    }
    if (checksUnderWay_.back() == Attempt::first && checksOnceMoreAfter(outcome, load)) {
        checkOnceMore(region);
        return;
    }
    switch (outcome.result) {
        case CheckResult::today:
            layer_.showMessageBox(region + core::Text{core::texts::updateNotice}, core::Text{core::texts::alertTitle});
            break;
        case CheckResult::otherDay:
            break;
        case CheckResult::unreadable:
            // Silence would read as "nothing new today".
            layer_.showMessageBox(noticeText(region, outcome), core::Text{core::texts::noticeTitle});
            break;
    }
}

void Monitor::checkOnceMore(const core::Text& region) {
    core::BrowserControl* const browser = layer_.browserControl();
    if (browser == nullptr) {
        return;
    }
    if (settings_.writeLogLine) {
        settings_.writeLogLine(crashRecheckLogLine(region, requestedAddress_));
    }
    browser->writeAddress(requestedAddress_);
    checkAfterLoading(layer_.tickCount(), Attempt::onceMore);
}

void Monitor::releaseAtExit() {
    todayText_.clear();
    scriptRunner_.reset();
}

int runProgram(core::WindowLayer& layer, core::BrowserComponent& browserComponent, core::Text siteHost,
               CheckSettings settings) {
    Monitor monitor{layer, browserComponent, std::move(siteHost), std::move(settings)};
    if (monitor.startUp() != 0) {
        // MainWindow could not be made; the layer has said so. Nothing to release.
        return -1;
    }
    return layer.endProgram();
}

}  // namespace csrc::monitor
