// SPDX-License-Identifier: MIT
#include "platform/win32/handles.hpp"

namespace csrc::platform::win32 {

// Ties a window class's registration to an object's life; a failed registration leaves atom 0, and
// nothing is unregistered.
WindowClass::WindowClass(const WNDCLASSEXW& description)
    : atom_{RegisterClassExW(&description)}, instance_{description.hInstance} {}

WindowClass::~WindowClass() {
    if (atom_ != 0) UnregisterClassW(MAKEINTATOM(atom_), instance_);
}

}  // namespace csrc::platform::win32
