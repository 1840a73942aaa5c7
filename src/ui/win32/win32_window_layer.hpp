// SPDX-License-Identifier: MIT
#pragma once

// The window layer of the Windows program over the Win32 API.

#include <windows.h>

#include <memory>

#include "browser/wke/wke_component.hpp"
#include "core/window_life_cycle.hpp"
#include "platform/win32/handles.hpp"
#include "ui/win32/main_loop.hpp"
#include "ui/win32/main_window.hpp"
#include "ui/win32/ole_session.hpp"

namespace csrc::win32 {

class Win32WindowLayer final : public ui::WindowLifeCycle {
public:
    // Initialises the layer on this thread, the window thread: OLE, the
    // common controls, the program's folder as the working directory, and
    // the window classes.
    Win32WindowLayer(HINSTANCE instance, browser::wke::WkeComponent& browserComponent);
    Win32WindowLayer(const Win32WindowLayer&) = delete;
    Win32WindowLayer& operator=(const Win32WindowLayer&) = delete;
    ~Win32WindowLayer() override;

    int runMainLoop() override;
    void dispatchPendingEvents() override;
    void waitForEvents(std::uint32_t maxMilliseconds) override;
    std::uint32_t tickCount() const override;
    ui::LocalDate localDate() const override;

    bool mainWindowExists() const override { return mainWindow_ && mainWindow_->exists(); }
    void setCaption(const Text& caption) override;
    Text editText() const override;
    int selectionIndex() const override;
    Text itemText(int index) const override;
    browser::BrowserControl* browserControl() override;

    void showMessageBox(const Text& text, const Text& title) override;

private:
    bool readyToCreateMainWindow(const monitor::MainWindowDescription& description) override;
    bool createMainWindow(const ui::MainWindowContent& content) override;
    void reportWindowFailure() override;
    void showMainWindow() override;
    void freeWindows() override;
    void tellComponentsProgramEnds() override;
    std::optional<int> takenQuitCode() const override { return loop_.takenCode(); }

    bool preTranslate(const MSG& message);
    void mainWindowDestroyed();

    HINSTANCE instance_;
    browser::wke::WkeComponent& browserComponent_;
    OleSession ole_;
    IconHandle largeIcon_;
    IconHandle smallIcon_;
    WindowClass mainWindowClass_;
    WindowClass labelClass_;
    WindowClass browserHostClass_;
    MainLoop loop_;
    // Kept after MainWindow is destroyed, until the program ends: a flow that
    // waits may still hold on to it, and finds it gone.
    std::unique_ptr<MainWindow> mainWindow_;
};

}  // namespace csrc::win32
