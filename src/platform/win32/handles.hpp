// SPDX-License-Identifier: MIT
#pragma once

// Owners of the Win32 objects the program makes: each is released exactly
// once, by the owner that made it.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace csrc::platform::win32 {

struct WindowDestroyer {
    void operator()(HWND window) const {
        if (IsWindow(window)) DestroyWindow(window);
    }
};
using WindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

struct ModuleFreer {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using ModuleHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

// Icons loaded from the program's resources at a given size are the caller's.
struct IconDestroyer {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroyer>;

// A registered window class, unregistered when its owner goes.
class WindowClass {
public:
    WindowClass() = default;
    explicit WindowClass(const WNDCLASSEXW& description);
    WindowClass(const WindowClass&) = delete;
    WindowClass& operator=(const WindowClass&) = delete;
    ~WindowClass();

    bool registered() const { return atom_ != 0; }
    LPCWSTR name() const { return MAKEINTATOM(atom_); }

private:
    ATOM atom_ = 0;
    HINSTANCE instance_ = nullptr;
};

}  // namespace csrc::platform::win32
