// SPDX-License-Identifier: MIT
#pragma once

// The browser component over WebKitGTK, as the layers above see it: the
// script runner and the window's browser control for the window layer, and
// pages that are never shown for the sweep. What they share (the registry of
// live views, the windows that pages open, the gate that holds input back
// while a script runs) is the component's own.

#include <gtk/gtk.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "browser/webkit/offscreen_page.hpp"
#include "core/browser_component.hpp"
#include "platform/gtk/script_gate.hpp"

namespace csrc::browser::webkit {

// 浏览器1 as the window layer places it.
class WindowBrowserControl : public core::BrowserControl {
public:
    // The view's widget, to be placed in a window; null with no view.
    virtual GtkWidget* widget() const = 0;
    // Stops and drops the view: the control then has none.
    virtual void dropView() = 0;
};

// The reason to show in place of a page that could not be loaded; none
// leaves the engine's own error page (a view never shown needs none).
using PageFailureReason = std::function<std::optional<core::Text>(const core::PageLoadReport&)>;

class WebKitComponent final : public core::BrowserComponent {
public:
    // failureReason words a page that could not be loaded, for the page area.
    explicit WebKitComponent(PageFailureReason failureReason = {});
    WebKitComponent(const WebKitComponent&) = delete;
    WebKitComponent& operator=(const WebKitComponent&) = delete;
    ~WebKitComponent() override;

    // Needs no toolkit: made before the window layer has started.
    std::unique_ptr<core::ScriptRunner> createScriptRunner() override;
    std::optional<core::Origin> originOf(const core::Text& address) const override;

    // Needs the toolkit started. When the engine cannot show pages at all,
    // the user is told once, from the main loop, never while a script runs.
    std::unique_ptr<WindowBrowserControl> createControl(const core::Text& initialAddress);
    // Needs the toolkit started. Pages made together share the view made
    // ready for their next load. A page without an engine reports each load
    // as failed; nobody is told otherwise.
    std::vector<std::unique_ptr<OffscreenPage>> createOffscreenPages(std::size_t count, OffscreenPage::ViewSetup setup);

    platform::gtk::ScriptGate& scriptGate();

    // Closes the windows that pages opened and forgets every view.
    void programEnds();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace csrc::browser::webkit
