#include "ui/win32/window_placement.hpp"

#include <windows.h>

namespace csrc::win32 {

WindowOrigin centredOrigin(int screenWidth, int screenHeight, int outerWidth, int outerHeight) {
    // C++ integer division truncates toward zero: (768 − 783) / 2 is −7.
    return {(screenWidth - outerWidth) / 2, (screenHeight - outerHeight) / 2};
}

WindowOrigin centredOnPrimaryScreen(int outerWidth, int outerHeight) {
    return centredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), outerWidth, outerHeight);
}

}  // namespace csrc::win32
