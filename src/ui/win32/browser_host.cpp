// SPDX-License-Identifier: MIT
#include "ui/win32/browser_host.hpp"

#include "ui/win32/window_classes.hpp"

namespace csrc::ui::win32 {

namespace {

// Gives the browser view a window to live in. Registering the class ties windows of that class to
// the procedure here, so the class must be registered before createBrowserHost is called. From
// then on the procedure reacts only to receiving the focus, which it hands to the child window,
// and leaves every other message to the system.
LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFOCUS) {
        // The view is the host's only child; without a view the host keeps
        // the focus itself.
        if (HWND const view = GetWindow(window, GW_CHILD)) {
            SetFocus(view);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

platform::win32::WindowClass registerBrowserHostClass(HINSTANCE instance) {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = &hostProcedure;
    description.hInstance = instance;
    description.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    description.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    description.lpszClassName = browserHostClassName;
    return platform::win32::WindowClass{description};
}

HWND createBrowserHost(HWND parent, HINSTANCE instance, const core::ControlDescription& control) {
    // WS_VISIBLE is left out, so the window stays hidden until it is shown by a separate call.
    // WS_CLIPCHILDREN keeps the white background from being painted over the view.
    return CreateWindowExW(0, browserHostClassName, L"", WS_CHILD | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                           control.left, control.top, control.width, control.height, parent, nullptr, instance,
                           nullptr);
}

}  // namespace csrc::ui::win32
