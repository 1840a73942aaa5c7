#pragma once

// Where MainWindow's outer rectangle starts: centred on the primary screen.

namespace csrc::win32 {

struct WindowOrigin {
    int left;
    int top;
};

// (screen − window) / 2 on each axis, truncated toward zero; it may be
// negative, and is then left so.
WindowOrigin centredOrigin(int screenWidth, int screenHeight, int outerWidth, int outerHeight);

// The primary screen: SM_CXSCREEN and SM_CYSCREEN.
WindowOrigin centredOnPrimaryScreen(int outerWidth, int outerHeight);

}  // namespace csrc::win32
