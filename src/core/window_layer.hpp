// SPDX-License-Identifier: MIT
#pragma once

// What the Monitor needs of the window layer. No toolkit type appears here:
// the GTK layer implements it for the program, a simulated layer for the tests.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "core/browser_component.hpp"
#include "core/main_window_description.hpp"
#include "core/text.hpp"

namespace csrc::core {

struct LocalDate {
    int year;
    int month;  // 1 to 12
    int day;    // 1 to 31
};

// Registering the same id twice lists the routine once.
struct ExitRoutine {
    const void* id;
    std::function<void()> run;
};

// What the window layer builds MainWindow from, and the handlers bound to its
// two events. Every other event has no handler.
struct MainWindowContent {
    const MainWindowDescription& description;
    std::span<const std::string_view> dropDownItems;  // item 0 selected at creation
    Text browserInitialAddress;
    std::function<void()> onCreated;
    std::function<void()> onRegionSelected;
};

class WindowLayer {
public:
    virtual ~WindowLayer() = default;

    virtual void registerExitRoutine(ExitRoutine routine) = 0;

    // Creates MainWindow hidden with its controls while events are held back,
    // raises the created event (the handler runs to its end inside), then shows
    // MainWindow if it still exists. False when the window could not be
    // created; the layer has told the user.
    virtual bool loadMainWindow(const MainWindowContent& content) = 0;

    // Dispatches window events until the quit request; returns its code.
    // Returns at once when no window of the program is open.
    virtual int runMainLoop() = 0;

    // Holds back events for good, runs the exit routines in registration
    // order and tells the components that the program ends. Returns the
    // process exit code: the quit request's code, 0 when none was taken.
    virtual int endProgram() = 0;

    // Handles pending window events without waiting and without taking a quit
    // request, with a bound per call so an ever-ready source cannot trap it.
    virtual void dispatchPendingEvents() = 0;

    // Blocks until an event arrives or the time has passed, so that a wait
    // idles instead of spinning.
    virtual void waitForEvents(std::uint32_t maxMilliseconds) = 0;

    // A 32-bit millisecond count; it wraps.
    virtual std::uint32_t tickCount() const = 0;

    virtual LocalDate localDate() const = 0;

    // MainWindow and its controls. Once MainWindow is destroyed these read as
    // empty and write nothing, and browserControl() gives null.
    virtual bool mainWindowExists() const = 0;
    virtual void setCaption(const Text& caption) = 0;
    virtual Text settleBoxText() const = 0;
    virtual int selectionIndex() const = 0;      // -1 when nothing is selected
    virtual Text itemText(int index) const = 0;  // empty when out of range
    virtual BrowserControl* browserControl() = 0;

    // A modal message box with one OK button and no icon, owned by no window;
    // returns when the user has dismissed it.
    virtual void showMessageBox(const Text& text, const Text& title) = 0;
};

}  // namespace csrc::core
