// SPDX-License-Identifier: MIT
#include "core/window_life_cycle.hpp"

#include <algorithm>
#include <utility>

namespace csrc::core {

// Runs the program's window life from creation to end, with the platform's steps left to virtual
// hooks. Creation and ending share one event gate, and both hold it before touching windows or
// exit routines. The gate is released only after creation succeeds, and the created handler is
// raised after that, so it meets a finished window.
void WindowLifeCycle::registerExitRoutine(ExitRoutine routine) { exitRoutines_.add(std::move(routine)); }

bool WindowLifeCycle::descriptionIsUsable(const MainWindowDescription& description) {
    const auto count = [&description](ControlKind kind) {
        return std::ranges::count(description.controlsInStackingOrder, kind, &ControlDescription::kind);
    };
    return count(ControlKind::browser) == 1 && count(ControlKind::dropDown) == 1 &&
           count(ControlKind::settleBox) == 1 && description.outerWidth > 0 && description.outerHeight > 0 &&
           description.clientWidth > 0 && description.clientHeight > 0;
}

bool WindowLifeCycle::loadMainWindow(const MainWindowContent& content) {
    if (!descriptionIsUsable(content.description) || !readyToCreateMainWindow(content.description)) {
        reportWindowFailure();
        return false;
    }
    dispatchPendingEvents();
    events_.holdBack();

    // Stored before creation because raiseRegionSelected reads this member, not the content.
    onRegionSelected_ = content.onRegionSelected;
    if (!createMainWindow(content)) {
        reportWindowFailure();
        return false;
    }

    // Whatever the creation raised is dropped here, still held back.
    dispatchPendingEvents();
    events_.release();

    events_.raise(content.onCreated);
    // The created handler may have destroyed the window; the load still counts as successful then.
    if (mainWindowExists()) {
        showMainWindow();
    }
    return true;
}

int WindowLifeCycle::endProgram() {
    events_.holdForGood();
    // Routines run before freeWindows, so they precede the layer's own teardown.
    exitRoutines_.runAll();
    freeWindows();
    tellComponentsProgramEnds();
    return takenQuitCode().value_or(0);
}

}  // namespace csrc::core
