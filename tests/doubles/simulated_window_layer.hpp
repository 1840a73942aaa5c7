// SPDX-License-Identifier: MIT
#pragma once

// A window layer over a virtual clock and a message queue. A scenario is a
// timeline: at given times the user accepts a drop-down item, types a settle
// text or closes the window; those arrive as queued input and are handled only
// where the program dispatches events, as on a real desktop.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "core/window_life_cycle.hpp"
#include "doubles/event_log.hpp"
#include "doubles/scripted_browser.hpp"

namespace csrc::testing {

// The shipped life cycle (hold-back, creation order, the created event, the
// end sequence) over simulated windows: only the platform hooks are the
// test's own.
class SimulatedWindowLayer final : public core::WindowLifeCycle {
public:
    SimulatedWindowLayer(EventLog& log, core::LocalDate today, std::uint32_t firstTick = 0);

    ScriptedBrowser& browser() { return browser_; }
    std::uint64_t now() const { return now_; }

    // Timeline of the scenario, in milliseconds from the start.
    void at(std::uint64_t time, std::function<void()> input);
    void acceptsItemAt(std::uint64_t time, std::string_view item);
    void typesSettleTextAt(std::uint64_t time, core::Text text);
    void closesWindowAt(std::uint64_t time);

    // Puts a message in the queue now, as input arriving.
    void post(std::function<void()> message);
    void postQuit(int code) { quitCode_ = code; }
    void failWindowCreation() { failCreation_ = true; }
    // Called while MainWindow and its controls are being created.
    void duringCreation(std::function<void()> hook) { duringCreation_ = std::move(hook); }

    bool shown() const { return shown_; }
    std::optional<int> quitRequest() const { return quitCode_; }
    std::size_t pendingMessages() const { return queue_.size(); }
    int dispatchPasses() const { return dispatchPasses_; }
    int idleCalls() const { return idleCalls_; }
    int itemTextReads() const { return itemTextReads_; }
    int createdEventsRaised() const { return createdEventsRaised_; }
    // Runs of the list-item-selected handler, and how deep they nested.
    int regionEventsRaised() const { return regionEventsRaised_; }
    // The virtual times at which message boxes were shown.
    const std::vector<std::uint64_t>& messageTimes() const { return messageTimes_; }
    int deepestRegionNesting() const { return deepestRegionNesting_; }

    bool loadMainWindow(const core::MainWindowContent& content) override;
    int runMainLoop() override;
    int endProgram() override;
    void dispatchPendingEvents() override;
    void waitForEvents(std::uint32_t maxMilliseconds) override;
    std::uint32_t tickCount() const override;
    core::LocalDate localDate() const override { return today_; }
    bool mainWindowExists() const override { return exists_; }
    void setCaption(const core::Text& caption) override;
    core::Text settleBoxText() const override;
    int selectionIndex() const override;
    core::Text itemText(int index) const override;
    core::BrowserControl* browserControl() override;
    void showMessageBox(const core::Text& text, const core::Text& title) override;

private:
    bool readyToCreateMainWindow(const core::MainWindowDescription& description) override;
    bool createMainWindow(const core::MainWindowContent& content) override;
    void reportWindowFailure() override;
    void showMainWindow() override;
    void freeWindows() override {}
    void tellComponentsProgramEnds() override;
    std::optional<int> takenQuitCode() const override { return quitCode_; }

    void takeDueInput();
    void destroyMainWindow();

    EventLog& log_;
    ScriptedBrowser browser_;
    const core::LocalDate today_;
    const std::uint32_t firstTick_;
    std::uint64_t now_ = 0;
    std::multimap<std::uint64_t, std::function<void()>> timeline_;
    std::deque<std::function<void()>> queue_;

    std::function<void()> duringCreation_;
    std::vector<core::Text> items_;
    int selection_ = -1;
    core::Text settleBoxText_;
    core::Text caption_;
    bool exists_ = false;
    bool shown_ = false;
    bool mainLoopStarted_ = false;
    bool failCreation_ = false;
    std::optional<int> quitCode_;

    int dispatchPasses_ = 0;
    int idleCalls_ = 0;
    mutable int itemTextReads_ = 0;
    int createdEventsRaised_ = 0;
    int regionEventsRaised_ = 0;
    int regionNesting_ = 0;
    int deepestRegionNesting_ = 0;
    std::vector<std::uint64_t> messageTimes_;
};

}  // namespace csrc::testing
