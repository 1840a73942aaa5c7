#pragma once

// Where MainWindow's outer rectangle starts: centred on the primary screen,
// each half a signed integer division truncated toward zero (so it may be
// negative on a screen smaller than the window).

#include <gtkmm/window.h>

namespace csrc::gtk {

struct WindowOrigin {
    int left;
    int top;
};

constexpr WindowOrigin centredOrigin(int screenWidth, int screenHeight, int outerWidth, int outerHeight) {
    return {(screenWidth - outerWidth) / 2, (screenHeight - outerHeight) / 2};
}

static_assert(centredOrigin(1920, 1080, 750, 783).left == 585 && centredOrigin(1920, 1080, 750, 783).top == 148);
static_assert(centredOrigin(1366, 768, 750, 783).left == 308 && centredOrigin(1366, 768, 750, 783).top == -7);

struct ScreenSize {
    int width;
    int height;
};

// The size of the primary monitor of the default display.
ScreenSize primaryScreenSize();

// Puts the not yet shown window's outer top-left corner at the origin, also
// when that lies off the screen.
void placeWindow(Gtk::Window& window, WindowOrigin origin);

}  // namespace csrc::gtk
