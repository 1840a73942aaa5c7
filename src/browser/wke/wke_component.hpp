// SPDX-License-Identifier: MIT
#pragma once

// The browser component over the engine library: makes the script runner and
// the browser control, loads the library when the first control is made, and
// owns what they share.

#include <windows.h>

#include <memory>

#include "browser/wke/engine_access.hpp"
#include "browser/wke/engine_library.hpp"
#include "browser/wke/live_views.hpp"
#include "browser/wke/wke_browser_control.hpp"
#include "core/browser_component.hpp"

namespace csrc::browser::wke {

class WkeComponent final : public core::BrowserComponent, private EngineAccess {
public:
    // report shows the library's failures to the user.
    explicit WkeComponent(EngineLibrary::Report report);
    WkeComponent(const WkeComponent&) = delete;
    WkeComponent& operator=(const WkeComponent&) = delete;
    ~WkeComponent() override;

    // Needs no window and no engine: made before either exists.
    std::unique_ptr<core::ScriptRunner> createScriptRunner() override;
    std::optional<core::Origin> originOf(const core::Text& address) const override;

    // The control fills the host's client area. The first call loads the
    // library from the program's folder and initialises the engine.
    std::unique_ptr<WkeBrowserControl> createControl(HWND host, const core::Text& initialAddress);

    // The program ends: every view still there is destroyed.
    void programEnds();

private:
    const EngineFunctions* engine() const override;

    EngineLibrary::Report report_;
    bool loadAttempted_ = false;
    std::unique_ptr<EngineLibrary> library_;
    LiveViews views_;
};

}  // namespace csrc::browser::wke
