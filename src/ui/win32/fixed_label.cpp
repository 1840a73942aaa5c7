// SPDX-License-Identifier: MIT
#include "ui/win32/fixed_label.hpp"

#include <string>

#include "platform/win32/wide_text.hpp"
#include "ui/win32/window_classes.hpp"

namespace csrc::ui::win32 {

// Draws a text in a window class of its own, which must be registered before the first label is
// made. The constructor passes its object to CreateWindowExW, the window procedure stores that
// pointer in the window's user data, and later messages find their label through it. The text is
// kept by the window alone: paint reads it back each time, so a new window text needs only a
// repaint to appear.
platform::win32::WindowClass FixedLabel::registerClass(HINSTANCE instance) {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = &FixedLabel::windowProcedure;
    description.hInstance = instance;
    description.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    description.lpszClassName = labelClassName;
    return platform::win32::WindowClass{description};
}

// window_ is set only when CreateWindowExW returns. Until then the procedure does not call paint,
// which needs that handle.
FixedLabel::FixedLabel(HWND parent, HINSTANCE instance, const core::ControlDescription& control, HFONT font)
    : font_{font}, alignment_{control.alignment == core::TextAlignment::centre ? UINT{DT_CENTER} : UINT{DT_LEFT}} {
    window_ =
        CreateWindowExW(0, labelClassName, platform::win32::toWide(control.text).c_str(), WS_CHILD | WS_CLIPSIBLINGS,
                        control.left, control.top, control.width, control.height, parent, nullptr, instance, this);
}

void FixedLabel::paint() const {
    PAINTSTRUCT paint{};
    HDC const dc = BeginPaint(window_, &paint);
    RECT area{};
    GetClientRect(window_, &area);
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    const int length = GetWindowTextLengthW(window_);
    // GetWindowTextW writes a terminating null as well, so the buffer is one longer than the text
    // until the resize.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(window_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    HGDIOBJ const previous = font_ != nullptr ? SelectObject(dc, font_) : nullptr;
    // No DT_NOCLIP: text wider than the label is cut at its edges.
    DrawTextW(dc, text.c_str(), length, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | alignment_);
    // The device context gets its former font back before it is released, so the label's font does
    // not stay selected in it.
    if (previous != nullptr) SelectObject(dc, previous);
    EndPaint(window_, &paint);
}

LRESULT CALLBACK FixedLabel::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* const create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    const auto* const label = reinterpret_cast<const FixedLabel*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_PAINT:
            if (label != nullptr && label->window_ == window) {
                label->paint();
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            return 1;  // painted whole in WM_PAINT
        case WM_SETTEXT:
            // This only marks the label for repainting. DefWindowProcW below stores the new text,
            // and the WM_PAINT that follows reads it.
            InvalidateRect(window, nullptr, FALSE);
            break;
        case WM_NCDESTROY:
            // Nothing may find the label through this window any more.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace csrc::ui::win32
