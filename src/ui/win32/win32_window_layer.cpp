// SPDX-License-Identifier: MIT
#include "ui/win32/win32_window_layer.hpp"

#include <commctrl.h>

#include "core/user_texts.hpp"
#include "platform/win32/local_clock.hpp"
#include "platform/win32/message_box.hpp"
#include "platform/win32/program_folder.hpp"
#include "ui/win32/browser_host.hpp"
#include "ui/win32/fixed_label.hpp"
#include "ui/win32/resource_ids.hpp"
#include "ui/win32/window_placement.hpp"

namespace csrc::ui::win32 {

namespace {

// Owns the program's main window and drives it on the window thread. The constructor gets the
// icons, window classes and working directory ready, createMainWindow() builds the window through
// MainWindow, and runMainLoop() runs until that window is gone. The loop is given preTranslate(),
// which hands the window its keys. Calls about the window's contents check mainWindowExists()
// first and give an empty value once it is gone, so a caller that waited can still ask.
platform::win32::IconHandle loadApplicationIcon(HINSTANCE instance, int size) {
    // Loaded without LR_SHARED, the icon is the caller's to destroy, so the handle takes it over.
    return platform::win32::IconHandle{static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(CSRC_ICON_APPLICATION), IMAGE_ICON, size, size, LR_DEFAULTCOLOR))};
}

void startCommonControls() {
    INITCOMMONCONTROLSEX controls{};
    // The call fails unless dwSize holds the structure's size.
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
}

// The range also holds WM_CHAR and the WM_SYSKEY messages, so Alt combinations count as keys.
bool isKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

}  // namespace

// Members start in the order the header declares them: OLE first, then the icons, whose handles
// the main window's class needs, then the classes.
Win32WindowLayer::Win32WindowLayer(HINSTANCE instance, browser::wke::WkeComponent& browserComponent)
    : instance_{instance},
      browserComponent_{browserComponent},
      largeIcon_{loadApplicationIcon(instance, 32)},
      smallIcon_{loadApplicationIcon(instance, 16)},
      mainWindowClass_{MainWindow::registerClass(instance, largeIcon_.get(), smallIcon_.get())},
      labelClass_{FixedLabel::registerClass(instance)},
      browserHostClass_{registerBrowserHostClass(instance)},
      loop_{[this](const MSG& message) { return preTranslate(message); }} {
    startCommonControls();
    // Relative paths, the engine's included, resolve next to the program.
    const std::wstring folder = platform::win32::programFolder();
    // With no folder found, the working directory stays as it was.
    if (!folder.empty()) {
        SetCurrentDirectoryW(folder.c_str());
    }
}

// The window must go before the class handles do, since a class cannot be unregistered while a
// window of it exists. reset() also empties the pointer before deleting, so mainWindowExists() is
// already false while the window is torn down.
Win32WindowLayer::~Win32WindowLayer() { mainWindow_.reset(); }

bool Win32WindowLayer::readyToCreateMainWindow(const core::MainWindowDescription&) {
    return mainWindowClass_.registered() && labelClass_.registered() && browserHostClass_.registered();
}

bool Win32WindowLayer::createMainWindow(const core::MainWindowContent& content) {
    const core::WindowOrigin origin =
        centredOnPrimaryScreen(content.description.outerWidth, content.description.outerHeight);
    // Both handlers capture this, which holds because the layer owns the window and outlives it.
    mainWindow_ = std::make_unique<MainWindow>(
        content, instance_, browserComponent_, origin,
        MainWindow::Handlers{[this] { raiseRegionSelected(); }, [this] { mainWindowDestroyed(); }});
    // A constructor cannot return a failure, so exists() tells it; the object without a window is
    // dropped.
    if (!mainWindow_->exists()) {
        mainWindow_.reset();
        return false;
    }
    return true;
}

void Win32WindowLayer::reportWindowFailure() {
    platform::win32::showErrorBox(core::Text{core::texts::windowFailureText},
                                  core::Text{core::texts::windowFailureTitle});
}

// Needs a createMainWindow() that returned true: mainWindow_ is used without a check.
void Win32WindowLayer::showMainWindow() { mainWindow_->showAndActivate(); }

int Win32WindowLayer::runMainLoop() {
    return loop_.run([this] { return mainWindowExists(); });
}

void Win32WindowLayer::freeWindows() { mainWindow_.reset(); }

void Win32WindowLayer::tellComponentsProgramEnds() {
    // The browser component is told while OLE is still running. The later end() in OleSession's
    // destructor then does nothing.
    browserComponent_.programEnds();
    ole_.end();
}

void Win32WindowLayer::dispatchPendingEvents() { loop_.dispatchPending(); }

void Win32WindowLayer::waitForEvents(std::uint32_t maxMilliseconds) { MainLoop::waitForEvents(maxMilliseconds); }

std::uint32_t Win32WindowLayer::tickCount() const { return platform::win32::tickCount(); }

core::LocalDate Win32WindowLayer::localDate() const { return platform::win32::localDate(); }

void Win32WindowLayer::setCaption(const core::Text& caption) {
    if (mainWindowExists()) {
        mainWindow_->setCaption(caption);
    }
}

core::Text Win32WindowLayer::settleBoxText() const {
    return mainWindowExists() ? mainWindow_->settleBoxText() : core::Text{};
}

int Win32WindowLayer::selectionIndex() const { return mainWindowExists() ? mainWindow_->selectionIndex() : -1; }

core::Text Win32WindowLayer::itemText(int index) const {
    return mainWindowExists() ? mainWindow_->itemText(index) : core::Text{};
}

core::BrowserControl* Win32WindowLayer::browserControl() {
    return mainWindowExists() ? mainWindow_->browserControl() : nullptr;
}

void Win32WindowLayer::showMessageBox(const core::Text& text, const core::Text& title) {
    platform::win32::showMessageBox(text, title);
}

bool Win32WindowLayer::preTranslate(const MSG& message) {
    if (!isKeyMessage(message.message) || !mainWindowExists()) {
        return false;
    }
    // The window a key is for, then each parent (the owner, for the
    // drop-down's list) in turn: MainWindow is the one that takes keys.
    for (HWND window = message.hwnd; window != nullptr; window = GetParent(window)) {
        if (window == mainWindow_->window()) {
            return mainWindow_->takeKey(message);
        }
    }
    // The key belongs to a window outside MainWindow, so it is not taken.
    return false;
}

void Win32WindowLayer::mainWindowDestroyed() {
    // Before the loop has started, a WM_QUIT would stay pending and end whichever loop read it
    // next.
    if (loop_.started()) {
        PostQuitMessage(0);
    }
}

}  // namespace csrc::ui::win32
