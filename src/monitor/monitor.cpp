// SPDX-License-Identifier: MIT
#include "monitor/monitor.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "check/check_deadline.hpp"
#include "check/check_report.hpp"
#include "check/check_sequence.hpp"
#include "check/date_texts.hpp"
#include "check/region_directory.hpp"
#include "check/settle_delay.hpp"
#include "core/main_window_description.hpp"
#include "core/user_texts.hpp"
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
    void loadRegionPage(const check::RegionEntry& entry);

    void buildDateCaption();

    void releaseAtExit();

    enum class LoadWait { finished, bounded, stopFlow };

    // Polls the loading-completed query at once and then every 500 ms, until
    // the loading bound has passed since startTick. stopFlow when MainWindow
    // is gone, or the control has no view and so can never finish loading.
    LoadWait waitUntilLoaded(std::uint32_t startTick);
    // Carries out the steps of one check, from the load on, as the sequence
    // gives them; startTick: when the check began, which its limits count from.
    void checkAfterLoading(std::uint32_t startTick,
                           check::CheckSequence::Attempt attempt = check::CheckSequence::Attempt::first);
    // What the window does with a check's verdict: its log line, then the
    // check made once more, the alert or the notice.
    void tellVerdict(const check::CheckVerdict& verdict);
    // After a first attempt whose page's process crashed: the page asked for
    // last, loaded and checked afresh.
    void checkOnceMore(const core::Text& region);
    core::ScriptResult runScriptOnCurrentView(std::string_view code, std::chrono::milliseconds answerLimit);
    std::int64_t elapsedSince(std::uint32_t startTick) const;
    core::WindowLayer& layer_;
    core::BrowserComponent& browserComponent_;
    const core::Text siteHost_;
    const CheckSettings settings_;
    const check::CheckDeadline deadline_;

    // The address last written to the browser control (at first its initial
    // address): the page a check reads is the one asked for last.
    core::Text requestedAddress_;
    std::unique_ptr<core::ScriptRunner> scriptRunner_;
    // Today's date, from MainWindow's creation on: what every check compares with.
    core::Text todayText_;
};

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

    requestedAddress_ = check::regionAddress(siteHost_, check::regionDirectory.front());
    const core::MainWindowContent content{
        core::mainWindowDescription,       check::regionDisplayNames,      requestedAddress_,
        [this] { onMainWindowCreated(); }, [this] { onRegionSelected(); },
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
    for (const check::RegionEntry& entry : check::regionDirectory) {
        if (!layer_.mainWindowExists()) {
            return;
        }
        const core::Text selected = layer_.itemText(layer_.selectionIndex());
        if (selected == entry.displayName) {
            loadRegionPage(entry);
        }
    }
}

void Monitor::loadRegionPage(const check::RegionEntry& entry) {
    core::BrowserControl* const browser = layer_.browserControl();
    if (browser == nullptr) {
        return;
    }
    requestedAddress_ = check::regionAddress(siteHost_, entry);
    browser->writeAddress(requestedAddress_);
    checkAfterLoading(layer_.tickCount());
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
        waitProcessingEvents(layer_, check::pollIntervalMilliseconds);
    }
}

void Monitor::buildDateCaption() {
    todayText_ = check::makeDateTexts(layer_.localDate()).today;
    layer_.setCaption(check::dateCaption(todayText_));
}

void Monitor::checkAfterLoading(std::uint32_t startTick, check::CheckSequence::Attempt attempt) {
    check::CheckSequence sequence{deadline_, attempt};
    for (;;) {
        if (!layer_.mainWindowExists()) {
            return;
        }
        // Read afresh at every step: nothing is dispatched while a statement
        // runs, so the text cannot change between a statement's limit and the
        // settle wait that follows.
        const std::int32_t settle = check::settleDelayMilliseconds(layer_.settleBoxText());
        const core::BrowserControl* const shown = layer_.browserControl();
        const check::CheckStep step =
            sequence.next(elapsedSince(startTick), settle,
                          shown != nullptr ? shown->loadReport().data : core::PageLoadReport::DataRequests{});
        switch (step.kind) {
            case check::CheckStep::Kind::awaitLoad: {
                const LoadWait wait = waitUntilLoaded(startTick);
                if (wait == LoadWait::stopFlow) {
                    return;
                }
                sequence.loadEnded(wait == LoadWait::finished);
                break;
            }
            case check::CheckStep::Kind::runScript:
                sequence.answered(runScriptOnCurrentView(step.script, step.answerLimit));
                break;
            case check::CheckStep::Kind::wait:
                waitProcessingEvents(layer_, static_cast<std::int32_t>(step.milliseconds));
                sequence.waited();
                break;
            case check::CheckStep::Kind::judge: {
                const core::BrowserControl* const browser = layer_.browserControl();
                if (browser == nullptr) {
                    return;
                }
                const check::CheckContext context{
                    todayText_, siteHost_, settings_.loadBoundSeconds, requestedAddress_,
                    [this](const core::Text& address) { return browserComponent_.originOf(address); }};
                tellVerdict(sequence.judge(browser->loadReport(), browser->currentAddress(), context));
                return;
            }
        }
    }
}

core::ScriptResult Monitor::runScriptOnCurrentView(std::string_view code, std::chrono::milliseconds answerLimit) {
    const core::BrowserControl* const browser = layer_.browserControl();
    if (browser == nullptr || scriptRunner_ == nullptr) {
        return {};
    }
    return scriptRunner_->runScript(browser->getViewHandle(), core::Text{code}, answerLimit);
}

void Monitor::tellVerdict(const check::CheckVerdict& verdict) {
    const core::Text region = layer_.itemText(layer_.selectionIndex());
    if (settings_.writeLogLine) {
        settings_.writeLogLine(
            check::checkLogLine(region, check::loggedAddress(verdict.evidence.shownAddress, requestedAddress_),
                                verdict.outcome) +
            check::dialogsNote(verdict.evidence.load));
    }
    if (verdict.onceMore) {
        checkOnceMore(region);
        return;
    }
    switch (verdict.outcome.result) {
        case check::CheckResult::today:
            layer_.showMessageBox(region + core::Text{core::texts::updateNotice}, core::Text{core::texts::alertTitle});
            break;
        case check::CheckResult::otherDay:
            break;
        case check::CheckResult::unreadable:
            // Silence would read as "nothing new today".
            layer_.showMessageBox(check::noticeText(region, verdict.outcome), core::Text{core::texts::noticeTitle});
            break;
    }
}

void Monitor::checkOnceMore(const core::Text& region) {
    core::BrowserControl* const browser = layer_.browserControl();
    if (browser == nullptr) {
        return;
    }
    if (settings_.writeLogLine) {
        settings_.writeLogLine(check::crashRecheckLogLine(region, requestedAddress_));
    }
    browser->writeAddress(requestedAddress_);
    checkAfterLoading(layer_.tickCount(), check::CheckSequence::Attempt::onceMore);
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
