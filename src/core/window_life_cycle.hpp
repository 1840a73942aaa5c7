// SPDX-License-Identifier: MIT
#pragma once

// The life cycle every window layer follows, written once: how MainWindow is
// created (events held back meanwhile), how its created event is raised and
// when it is shown, and how the program ends. A platform supplies the hooks
// that create, show and free its windows.

#include <optional>

#include "core/event_gate.hpp"
#include "core/exit_routine_list.hpp"
#include "core/window_layer.hpp"

namespace csrc::core {

class WindowLifeCycle : public WindowLayer {
public:
    void registerExitRoutine(ExitRoutine routine) override;

    // Dispatches the pending events, holds events back, creates MainWindow
    // hidden with its controls, dispatches what the creation raised (dropped,
    // still held back), releases events, raises the created event and waits
    // for its handler, then shows MainWindow if it still exists.
    bool loadMainWindow(const MainWindowContent& content) override;

    // Holds events back for good, runs the exit routines in registration
    // order, frees the windows and tells the components that the program
    // ends. Returns the quit request's code, 0 when none was taken.
    int endProgram() override;

    // A description the layers can build: one browser control, one drop-down
    // and one settle box, and a window with a size.
    static bool descriptionIsUsable(const MainWindowDescription& description);

protected:
    // Whether MainWindow can be built on this platform now (the toolkit runs,
    // the window classes exist); called before anything is created.
    virtual bool readyToCreateMainWindow(const MainWindowDescription& description) = 0;
    // Creates MainWindow hidden, then its controls, each made visible. False
    // when the window could not be made.
    virtual bool createMainWindow(const MainWindowContent& content) = 0;
    // Tells the user that MainWindow could not be made.
    virtual void reportWindowFailure() = 0;
    // Shows MainWindow in its normal state and puts the focus in it.
    virtual void showMainWindow() = 0;
    // After the exit routines: frees MainWindow and whatever the layer holds
    // of it, then tells the components that the program ends.
    virtual void freeWindows() = 0;
    virtual void tellComponentsProgramEnds() = 0;
    // The code of the quit request that the main loop took, if it took one.
    virtual std::optional<int> takenQuitCode() const = 0;

    // For the platform's drop-down: raises the list-item-selected event,
    // which is dropped while events are held back.
    void raiseRegionSelected() const { events_.raise(onRegionSelected_); }
    bool eventsHeldBack() const { return events_.isHeld(); }

private:
    EventGate events_;
    ExitRoutineList exitRoutines_;
    std::function<void()> onRegionSelected_;
};

}  // namespace csrc::core
