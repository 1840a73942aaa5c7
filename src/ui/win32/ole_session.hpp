// SPDX-License-Identifier: MIT
#pragma once

#include <ole2.h>

namespace csrc::ui::win32 {

// OLE on the window thread, for the engine's and the system's controls that
// need it; ended once, on end() or when the owner goes.
class OleSession {
public:
    OleSession() : started_{SUCCEEDED(OleInitialize(nullptr))} {}
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;
    ~OleSession() { end(); }

    void end() {
        if (started_) OleUninitialize();
        started_ = false;
    }

private:
    bool started_;
};

}  // namespace csrc::ui::win32
