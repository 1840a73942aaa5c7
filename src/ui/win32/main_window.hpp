// SPDX-License-Identifier: MIT
#pragma once

// MainWindow with its six controls, built from the window description: the
// fixed frame, the controls in their places, the keys it takes first, and
// the focus it keeps across activations.

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "browser/wke/wke_component.hpp"
#include "core/window_layer.hpp"
#include "platform/win32/handles.hpp"
#include "ui/win32/drop_down.hpp"
#include "ui/win32/fixed_label.hpp"
#include "ui/win32/window_placement.hpp"

namespace csrc::ui::win32 {

class MainWindow {
public:
    struct Handlers {
        std::function<void()> itemAccepted;  // a dispatched acceptance of 组合框1
        std::function<void()> destroyed;     // MainWindow and its controls are gone
    };

    // Creates MainWindow hidden at the origin, then its controls hidden in the
    // reverse of the stacking order (浏览器1 first), stacks them and makes
    // them visible. exists() tells whether the window could be made.
    MainWindow(const core::MainWindowContent& content, HINSTANCE instance, browser::wke::WkeComponent& browserComponent,
               core::WindowOrigin origin, Handlers handlers);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow();

    // The window class of MainWindow; registered by the layer.
    static platform::win32::WindowClass registerClass(HINSTANCE instance, HICON large, HICON small);

    bool exists() const { return window_ != nullptr; }
    HWND window() const { return window_.get(); }

    void setCaption(const core::Text& caption);
    core::Text settleBoxText() const;
    int selectionIndex() const { return dropDown_ ? dropDown_->selectionIndex() : -1; }
    core::Text itemText(int index) const { return dropDown_ ? dropDown_->itemText(index) : core::Text{}; }
    core::BrowserControl* browserControl() { return exists() ? browser_.get() : nullptr; }

    // Shows the window in its normal state and activates it; the focus then
    // goes to 浏览器1.
    void showAndActivate();

    // Offered every key message addressed to this window or to anything
    // inside it; true when the key was taken.
    bool takeKey(const MSG& message);

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void addControl(const core::ControlDescription& control, const core::MainWindowContent& content, HINSTANCE instance,
                    browser::wke::WkeComponent& browserComponent);
    std::vector<HWND> focusOrder() const;
    void moveFocus(int step);
    void restoreFocus();
    bool contains(HWND window) const;

    Handlers handlers_;
    platform::win32::FontHandle formFont_;
    // Released, not destroyed, once the system has destroyed the window.
    platform::win32::WindowHandle window_;
    // The children are destroyed by the system with MainWindow.
    HWND browserHost_ = nullptr;
    HWND settleBox_ = nullptr;
    std::unique_ptr<browser::wke::WkeBrowserControl> browser_;
    std::unique_ptr<DropDown> dropDown_;
    std::vector<std::unique_ptr<FixedLabel>> labels_;
    std::vector<core::ControlKind> focusKinds_;
    std::vector<std::pair<std::string_view, HWND>> stacking_;
    HWND focusWhenDeactivated_ = nullptr;
};

}  // namespace csrc::ui::win32
