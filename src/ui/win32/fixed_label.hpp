// SPDX-License-Identifier: MIT
#pragma once

// A label of fixed size: it fills its rectangle with the 3D-face colour and
// draws its text in black on one line, vertically centred and clipped at its
// edges. It takes no focus and raises nothing.

#include <windows.h>

#include "core/main_window_description.hpp"
#include "platform/win32/handles.hpp"

namespace csrc::ui::win32 {

class FixedLabel {
public:
    // A hidden child of the parent; its text is its window text, so that it
    // reads as any static text does.
    FixedLabel(HWND parent, HINSTANCE instance, const core::ControlDescription& control, HFONT font);
    FixedLabel(const FixedLabel&) = delete;
    FixedLabel& operator=(const FixedLabel&) = delete;

    // The label window class; registered by the layer.
    static platform::win32::WindowClass registerClass(HINSTANCE instance);

    // Owned by its parent, which destroys it with itself.
    HWND window() const { return window_; }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint() const;

    HFONT font_;
    UINT alignment_;
    HWND window_ = nullptr;
};

}  // namespace csrc::ui::win32
