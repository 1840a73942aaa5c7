// SPDX-License-Identifier: MIT
#include "ui/win32/main_window.hpp"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <ranges>
#include <string>

#include "core/window_rules.hpp"
#include "platform/win32/wide_text.hpp"
#include "ui/win32/browser_host.hpp"
#include "ui/win32/form_font.hpp"
#include "ui/win32/key_rules.hpp"
#include "ui/win32/window_classes.hpp"

namespace csrc::ui::win32 {

namespace {

// A fixed frame: it moves, minimises and closes, but neither resizes nor
// maximises.
constexpr DWORD mainWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

}  // namespace

platform::win32::WindowClass MainWindow::registerClass(HINSTANCE instance, HICON large, HICON small) {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = &MainWindow::windowProcedure;
    description.hInstance = instance;
    description.hIcon = large;
    description.hIconSm = small;
    description.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    // A class brush may be a system colour's index plus one; the one keeps index 0 apart from a
    // null brush.
    description.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    description.lpszClassName = mainWindowClassName;
    return platform::win32::WindowClass{description};
}

// Builds the form in a fixed order: the top-level window, the controls, their stacking order, and
// last their visibility. The form itself stays hidden until showAndActivate. If its window cannot
// be created, window_ stays empty and no control is made.
MainWindow::MainWindow(const core::MainWindowContent& content, HINSTANCE instance,
                       browser::wke::WkeComponent& browserComponent, core::WindowOrigin origin, Handlers handlers)
    : handlers_{std::move(handlers)},
      formFont_{createFormFont(content.description.formFontPixels)},
      focusKinds_{content.description.focusOrder.begin(), content.description.focusOrder.end()} {
    const core::MainWindowDescription& description = content.description;
    // The last argument is what windowProcedure picks up in WM_NCCREATE. Messages sent before this
    // call returns get the default handling, because window_ is still empty.
    HWND const window =
        CreateWindowExW(0, mainWindowClassName, L"", mainWindowStyle, origin.left, origin.top, description.outerWidth,
                        description.outerHeight, nullptr, nullptr, instance, this);
    if (window == nullptr) {
        return;
    }
    // Must come before the controls are made: they need the handle as their parent, and from here
    // on windowProcedure passes messages to handle.
    window_.reset(window);
    // Controls described as A, B, C are created as C, B, A, and addControl appends them to
    // stacking_ in that order.
    for (const core::ControlDescription& control : description.controlsInStackingOrder | std::views::reverse) {
        addControl(control, content, instance, browserComponent);
    }
    // The stacking order of the description, topmost first.
    std::ranges::reverse(stacking_);
    HWND above = HWND_TOP;
    for (const auto& [name, child] : stacking_) {
        // Each control goes directly below the one before it: A to the top, B below A, C below B.
        SetWindowPos(child, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = child;
    }
    for (const auto& [name, child] : stacking_) {
        // The controls were created hidden and appear only once their order is settled. SW_SHOWNA
        // leaves the activation alone.
        ShowWindow(child, SW_SHOWNA);
    }
}

MainWindow::~MainWindow() {
    // The view goes before the window that holds it.
    if (browser_) {
        browser_->destroyView();
    }
    // The drop-down takes its subclass off while the combo box still exists.
    dropDown_.reset();
    if (window_) {
        // With the pointer cleared, messages sent while the window is being destroyed get the
        // default handling and do not reach this object, so handlers_.destroyed is not called on
        // this path.
        SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
    }
}

// Creates one control as a child of the form and notes its handle under its name. A control whose
// window could not be created is left out of stacking_, so the constructor's loops meet only real
// windows.
void MainWindow::addControl(const core::ControlDescription& control, const core::MainWindowContent& content,
                            HINSTANCE instance, browser::wke::WkeComponent& browserComponent) {
    HWND child = nullptr;
    switch (control.kind) {
        case core::ControlKind::browser:
            browserHost_ = createBrowserHost(window_.get(), instance, control);
            child = browserHost_;
            // Loads the engine and starts the initial page before any other
            // control exists.
            browser_ = browserComponent.createControl(browserHost_, content.browserInitialAddress);
            break;
        case core::ControlKind::dropDown:
            dropDown_ = std::make_unique<DropDown>(window_.get(), instance, control, content.dropDownItems,
                                                   formFont_.get(), handlers_.itemAccepted);
            child = dropDown_->window();
            break;
        case core::ControlKind::settleBox:
            settleBox_ =
                CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, platform::win32::toWide(control.text).c_str(),
                                WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | ES_LEFT | ES_AUTOHSCROLL, control.left,
                                control.top, control.width, control.height, window_.get(), nullptr, instance, nullptr);
            SendMessageW(settleBox_, WM_SETFONT, reinterpret_cast<WPARAM>(defaultGuiFont()), FALSE);
            SendMessageW(settleBox_, EM_SETLIMITTEXT, 0, 0);  // the platform's maximum
            SendMessageW(settleBox_, EM_SETSEL, 0, 0);        // caret at the start, nothing selected
            child = settleBox_;
            break;
        case core::ControlKind::label: {
            const HFONT font = control.font == core::ControlFont::formFont ? formFont_.get() : defaultGuiFont();
            // Each label's window stores the address of its FixedLabel. Holding the labels by
            // pointer keeps those addresses valid when the vector grows. A label does not own its
            // font, so formFont_ has to last as long as the labels do.
            labels_.push_back(std::make_unique<FixedLabel>(window_.get(), instance, control, font));
            child = labels_.back()->window();
            break;
        }
    }
    if (child != nullptr) {
        stacking_.emplace_back(control.name, child);
    }
}

void MainWindow::setCaption(const core::Text& caption) {
    if (exists()) {
        SetWindowTextW(window_.get(), platform::win32::toWide(caption).c_str());
    }
}

core::Text MainWindow::settleBoxText() const {
    // settleBox_ is not cleared when the form is destroyed, so its handle counts only while the
    // form exists.
    if (!exists() || settleBox_ == nullptr) {
        return {};
    }
    const int length = GetWindowTextLengthW(settleBox_);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(settleBox_, text.data(), length + 1);
    // The number of characters really copied decides the result, since the length asked for
    // beforehand may be larger.
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return platform::win32::toUtf8(text);
}

void MainWindow::showAndActivate() {
    if (!exists()) {
        return;
    }
    ShowWindow(window_.get(), SW_SHOWNORMAL);
    SetForegroundWindow(window_.get());
    // Sends a due WM_PAINT directly, so the form is painted before this returns and does not wait
    // for the message loop.
    UpdateWindow(window_.get());
}

bool MainWindow::contains(HWND window) const {
    // IsChild follows the whole chain of parents, so the view inside browserHost_ counts as part
    // of the form too.
    return window != nullptr && exists() && (window == window_.get() || IsChild(window_.get(), window));
}

// Built anew on each call from focusKinds_. Controls without a window are left out, so the
// positions have no gaps, and a label in the list adds nothing.
std::vector<HWND> MainWindow::focusOrder() const {
    std::vector<HWND> order;
    for (const core::ControlKind kind : focusKinds_) {
        HWND control = nullptr;
        if (kind == core::ControlKind::browser) {
            control = browserHost_;
        } else if (kind == core::ControlKind::dropDown && dropDown_) {
            control = dropDown_->window();
        } else if (kind == core::ControlKind::settleBox) {
            control = settleBox_;
        }
        if (control != nullptr) {
            order.push_back(control);
        }
    }
    return order;
}

void MainWindow::moveFocus(int step) {
    const std::vector<HWND> order = focusOrder();
    if (order.empty()) {
        return;
    }
    HWND const focus = GetFocus();
    // The focus may be in a window inside a control, such as the view in its host; it then counts
    // as that control.
    const auto current = std::ranges::find_if(
        order, [focus](HWND control) { return focus != nullptr && (focus == control || IsChild(control, focus)); });
    // With the focus in the second of three controls the position is 1. With the focus elsewhere
    // there is none, and nextFocusPosition decides where to begin.
    const std::optional<std::size_t> position =
        current == order.end() ? std::nullopt : std::optional{static_cast<std::size_t>(current - order.begin())};
    // The result is used directly as an index, so it has to be below the size passed in, which is
    // at least 1 here.
    SetFocus(order[core::nextFocusPosition(position, step, order.size())]);
}

void MainWindow::restoreFocus() {
    // The remembered window may have been destroyed since, or its handle reused by another
    // program, so it must still exist and belong to the form. The form itself is ruled out because
    // focusing it would leave no control with the keyboard. In those cases the first control in
    // the order gets the focus.
    if (focusWhenDeactivated_ != nullptr && IsWindow(focusWhenDeactivated_) && contains(focusWhenDeactivated_) &&
        focusWhenDeactivated_ != window_.get()) {
        SetFocus(focusWhenDeactivated_);
        return;
    }
    const std::vector<HWND> order = focusOrder();
    if (!order.empty()) {
        SetFocus(order.front());
    }
}

// True tells the caller that the key is used up and must not be dispatched. That includes a
// swallowed key, which does nothing else, not even close the list.
bool MainWindow::takeKey(const MSG& message) {
    const core::KeyAction action = keyAction(message.message, message.wParam, heldModifiers());
    if (action == core::KeyAction::none) {
        return false;
    }
    if (action == core::KeyAction::swallow) {
        return true;
    }
    // Also while the list is dropped down: it closes, and the key does what
    // it does everywhere else.
    if (dropDown_ && dropDown_->listIsOpen()) {
        dropDown_->closeList();
    }
    if (action == core::KeyAction::close) {
        // Sent, not posted: the form may already be destroyed when this returns, so no member is
        // used after it.
        SendMessageW(window_.get(), WM_SYSCOMMAND, SC_CLOSE, 0);  // as from the close box
    } else {
        // Whatever action is left other than focusNext moves one step back.
        moveFocus(action == core::KeyAction::focusNext ? 1 : -1);
    }
    return true;
}

// Reached only while window_ holds this window. A case that returns has dealt with the message;
// one that breaks lets the default procedure finish it.
LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND const window = window_.get();
    switch (message) {
        case WM_COMMAND:
            // lParam holds the handle of the control that sent the notification, and the high word
            // of wParam its code.
            if (dropDown_ && reinterpret_cast<HWND>(lParam) == dropDown_->window()) {
                dropDown_->onNotification(HIWORD(wParam));
                return 0;
            }
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                // The control that has the focus at this moment is remembered for restoreFocus. A
                // focus outside the form leaves the earlier value in place.
                HWND const focus = GetFocus();
                if (contains(focus)) {
                    focusWhenDeactivated_ = focus;
                }
            }
            break;
        case WM_SETFOCUS:
            // The default handling of WM_ACTIVATE gives the focus to the form itself, which passes
            // it on to a control here.
            restoreFocus();
            return 0;
        case WM_DESTROY:
            // Sent before the children go: the view is destroyed while its
            // window still exists.
            if (browser_) {
                // browser_ stays set, so the destructor calls destroyView once more when the
                // window went first.
                browser_->destroyView();
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive even before this one, such as WM_GETMINMAXINFO, find no pointer and get
    // the default handling below.
    if (message == WM_NCCREATE) {
        const auto* const create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* const self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr || (self->window_ && self->window_.get() != window)) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // The system has destroyed the window: nothing is left to destroy.
        static_cast<void>(self->window_.release());
        // The handler runs with window_ already empty, and the line after it uses only the raw
        // handle.
        if (self->handlers_.destroyed) {
            self->handlers_.destroyed();
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (!self->window_) {
        // Still inside CreateWindowExW: the handle is not stored yet.
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->handle(message, wParam, lParam);
}

}  // namespace csrc::ui::win32
