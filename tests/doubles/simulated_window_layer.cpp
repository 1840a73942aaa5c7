// SPDX-License-Identifier: MIT
#include "doubles/simulated_window_layer.hpp"

#include <algorithm>
#include <utility>

namespace csrc::testing {

namespace {

// A scenario that leaves the main loop with nothing to wait for has lost its
// way; returned instead of blocking for ever.
constexpr int mainLoopWouldBlock = -999;
// Limits the messages one dispatch pass handles, so that a message which keeps posting another
// cannot hold the pass for ever. What is left stays queued for the next pass.
constexpr int dispatchBound = 10'000;

}  // namespace

// The browser double reads and advances this object's now_ through the two callbacks, so a
// script's wait also brings timeline inputs due and moves tickCount(). The callbacks hold this, so
// the object must stay where it was built.
SimulatedWindowLayer::SimulatedWindowLayer(EventLog& log, core::LocalDate today, std::uint32_t firstTick)
    : log_(log),
      browser_(
          log, [this] { return now_; }, [this](std::uint64_t milliseconds) { now_ += milliseconds; }),
      today_(today),
      firstTick_(firstTick) {}

void SimulatedWindowLayer::at(std::uint64_t time, std::function<void()> input) {
    timeline_.emplace(time, std::move(input));
}

void SimulatedWindowLayer::acceptsItemAt(std::uint64_t time, std::string_view item) {
    // The name is copied, since the input runs long after the caller's string_view may have ended.
    // The item is looked up when the input runs, so a window already closed or an unknown name
    // makes it do nothing.
    at(time, [this, name = core::Text{item}] {
        const auto found = std::find(items_.begin(), items_.end(), name);
        if (!exists_ || found == items_.end()) return;
        selection_ = static_cast<int>(found - items_.begin());
        log_.add("user accepts " + name);
        // The drop-down's acceptance posts a message; the event is raised when
        // that message is dispatched.
        post([this] { raiseRegionSelected(); });
    });
}

void SimulatedWindowLayer::typesSettleTextAt(std::uint64_t time, core::Text text) {
    at(time, [this, text = std::move(text)] {
        if (exists_) settleBoxText_ = text;
    });
}

void SimulatedWindowLayer::closesWindowAt(std::uint64_t time) {
    at(time, [this] {
        if (exists_) destroyMainWindow();
    });
}

void SimulatedWindowLayer::post(std::function<void()> message) { queue_.push_back(std::move(message)); }

void SimulatedWindowLayer::destroyMainWindow() {
    log_.add("MainWindow destroyed");
    exists_ = false;
    shown_ = false;
    browser_.destroy();
    // A quit code is set just for a running loop. If the window goes earlier, runMainLoop() sees
    // that it no longer exists and returns 0 by itself.
    if (mainLoopStarted_) quitCode_ = 0;
}

void SimulatedWindowLayer::takeDueInput() {
    // Due inputs join the back of the queue, behind messages already waiting. At time 50, inputs
    // set for 20 and 50 move over and one for 60 stays.
    while (!timeline_.empty() && timeline_.begin()->first <= now_) {
        queue_.push_back(std::move(timeline_.begin()->second));
        timeline_.erase(timeline_.begin());
    }
}

bool SimulatedWindowLayer::loadMainWindow(const core::MainWindowContent& content) {
    // The handler runs counted, to tell how often and how deep it nested.
    core::MainWindowContent counted = content;
    // The wrapper keeps its own copy of the handler from content, so it calls the caller's handler
    // and not itself.
    counted.onRegionSelected = [this, handler = content.onRegionSelected] {
        if (!handler) return;
        ++regionEventsRaised_;
        // The depth is raised before it is compared: a plain event gives 1, and one raised while a
        // handler is still running gives 2.
        deepestRegionNesting_ = std::max(deepestRegionNesting_, ++regionNesting_);
        handler();
        --regionNesting_;
    };
    counted.onCreated = [this, handler = content.onCreated] {
        log_.add("created event");
        ++createdEventsRaised_;
        if (handler) handler();
    };
    return WindowLifeCycle::loadMainWindow(counted);
}

bool SimulatedWindowLayer::readyToCreateMainWindow(const core::MainWindowDescription&) { return true; }

bool SimulatedWindowLayer::createMainWindow(const core::MainWindowContent& content) {
    // A failed creation returns before anything is logged or changed, so the window still counts
    // as missing.
    if (failCreation_) return false;
    exists_ = true;
    log_.add("MainWindow created hidden");
    browser_.create(content.browserInitialAddress);
    items_.assign(content.dropDownItems.begin(), content.dropDownItems.end());
    // The first item starts out selected without a selection event; -1 stands for an empty
    // drop-down.
    selection_ = items_.empty() ? -1 : 0;
    for (const core::ControlDescription& control : content.description.controlsInStackingOrder) {
        if (control.kind == core::ControlKind::settleBox) settleBoxText_ = core::Text{control.text};
    }
    // Runs last, when the browser, items, selection and settle text are in place. Creation reports
    // success even if this hook destroys the window.
    if (duringCreation_) duringCreation_();
    return true;
}

void SimulatedWindowLayer::reportWindowFailure() { log_.add("error: MainWindow could not be created"); }

void SimulatedWindowLayer::showMainWindow() {
    shown_ = true;
    log_.add("MainWindow shown");
}

int SimulatedWindowLayer::runMainLoop() {
    mainLoopStarted_ = true;
    if (!exists_) return 0;
    for (;;) {
        // Looked at before each message, so messages still queued when the window closes are not
        // run by this loop.
        if (quitCode_) return *quitCode_;
        takeDueInput();
        if (queue_.empty()) {
            if (timeline_.empty()) return mainLoopWouldBlock;
            // With nothing queued, time jumps to the next input: at 100 with the next one set for
            // 5000, the clock goes straight to 5000 and the next round takes it.
            now_ = std::max(now_, timeline_.begin()->first);
            continue;
        }
        auto message = std::move(queue_.front());
        // Taken off the queue before it runs, because the message may itself call
        // dispatchPendingEvents(), which would otherwise run it again.
        queue_.pop_front();
        message();
    }
}

int SimulatedWindowLayer::endProgram() {
    log_.add("exit routines");
    return WindowLifeCycle::endProgram();
}

void SimulatedWindowLayer::tellComponentsProgramEnds() { log_.add("components told the program ends"); }

void SimulatedWindowLayer::dispatchPendingEvents() {
    ++dispatchPasses_;
    takeDueInput();
    for (int handled = 0; handled < dispatchBound && !queue_.empty(); ++handled) {
        auto message = std::move(queue_.front());
        queue_.pop_front();
        message();
        // A message can move the clock, for instance by running a script, so inputs that fell due
        // meanwhile are handled in the same pass.
        takeDueInput();
    }
}

void SimulatedWindowLayer::waitForEvents(std::uint32_t maxMilliseconds) {
    ++idleCalls_;
    if (!queue_.empty()) return;
    const std::uint64_t deadline = now_ + maxMilliseconds;
    // Stops at the next input or the deadline, whichever is first. From 100 with a limit of 50, an
    // input at 120 gives 120, one at 400 gives 150, and an overdue one at 80 leaves the clock at
    // 100. The input itself waits for the next dispatch.
    now_ = timeline_.empty() ? deadline : std::min(deadline, std::max(now_, timeline_.begin()->first));
}

// Wraps at 32 bits: a first tick of 4294967290 reads 4 after 10 ms, so a scenario can start
// shortly before the wrap.
std::uint32_t SimulatedWindowLayer::tickCount() const { return static_cast<std::uint32_t>(firstTick_ + now_); }

void SimulatedWindowLayer::setCaption(const core::Text& caption) {
    if (!exists_) return;
    caption_ = caption;
    log_.add("caption " + caption);
}

core::Text SimulatedWindowLayer::settleBoxText() const { return exists_ ? settleBoxText_ : core::Text{}; }

int SimulatedWindowLayer::selectionIndex() const { return exists_ ? selection_ : -1; }

core::Text SimulatedWindowLayer::itemText(int index) const {
    // Counted before the checks, so reads with a bad index or without a window count too.
    ++itemTextReads_;
    if (!exists_ || index < 0 || index >= static_cast<int>(items_.size())) return {};
    return items_[static_cast<std::size_t>(index)];
}

// The pointer is null before creation and after destruction, so a caller has to ask again after
// anything that may have closed the window.
core::BrowserControl* SimulatedWindowLayer::browserControl() { return exists_ ? &browser_ : nullptr; }

void SimulatedWindowLayer::showMessageBox(const core::Text& text, const core::Text& title) {
    // Notices and alerts are the same call; the log tells them apart by title.
    messageTimes_.push_back(now_);
    const char* const kind = title == "提示：" ? "notice [" : "alert [";
    // The call returns at once and takes no virtual time; the suffix records that the message came
    // while the window was not shown.
    log_.add(kind + title + "] " + text + (shown_ ? "" : " (MainWindow hidden)"));
}

}  // namespace csrc::testing
