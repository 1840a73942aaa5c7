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

namespace csrc::ui::win32 {

class Win32WindowLayer final : public core::WindowLifeCycle {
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
    core::LocalDate localDate() const override;

    bool mainWindowExists() const override { return mainWindow_ && mainWindow_->exists(); }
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
    void freeWindows() override;
    void tellComponentsProgramEnds() override;
    std::optional<int> takenQuitCode() const override { return loop_.takenCode(); }

    bool preTranslate(const MSG& message);
    void mainWindowDestroyed();

    HINSTANCE instance_;
    browser::wke::WkeComponent& browserComponent_;
    OleSession ole_;
    platform::win32::IconHandle largeIcon_;
    platform::win32::IconHandle smallIcon_;
    platform::win32::WindowClass mainWindowClass_;
    platform::win32::WindowClass labelClass_;
    platform::win32::WindowClass browserHostClass_;
    MainLoop loop_;
    // Kept after MainWindow is destroyed, until the program ends: a flow that
    // waits may still hold on to it, and finds it gone.
    std::unique_ptr<MainWindow> mainWindow_;
};

}  // namespace csrc::ui::win32
