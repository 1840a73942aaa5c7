// SPDX-License-Identifier: MIT
#pragma once

// 浏览器1 over an engine view: a child control filling its host window.

#include <windows.h>

#include <optional>

#include "browser/wke/engine_api.hpp"
#include "browser/wke/live_views.hpp"
#include "core/browser_component.hpp"

namespace csrc::browser::wke {

class WkeBrowserControl final : public core::BrowserControl {
public:
    // Makes the view inside the host (when the engine is there and can make
    // one), shows it, starts loading a non-empty initial address and applies
    // the stored new-window setting, which starts off. Without a view the
    // control stays empty.
    WkeBrowserControl(const EngineFunctions* engine, LiveViews& views, HWND host, const core::Text& initialAddress);
    WkeBrowserControl(const WkeBrowserControl&) = delete;
    WkeBrowserControl& operator=(const WkeBrowserControl&) = delete;
    ~WkeBrowserControl() override;

    void writeAddress(const core::Text& address) override;
    core::ViewHandle getViewHandle() const override { return handleOf(view_); }
    bool isLoadingCompleted() const override;
    // The engine interface the program uses has no query for it: this is the
    // address last written, which is what the view was told to show.
    core::Text currentAddress() const override;
    // Only what the engine can tell: whether the load failed, when the
    // library offers that; neither its reason, a certificate's refusal nor
    // the HTTP status.
    core::PageLoadReport loadReport() const override;
    bool setNewWindowNavigation(std::optional<bool> enable) override;

    // Destroys the view; the control then has none. Called before its host
    // window goes, while the view's own window still exists.
    void destroyView();

private:
    const EngineFunctions* engine_;
    LiveViews& views_;
    EngineView view_ = nullptr;
    core::Text address_;
    bool newWindowNavigation_ = false;
};

}  // namespace csrc::browser::wke
