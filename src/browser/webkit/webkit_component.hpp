// SPDX-License-Identifier: MIT
#pragma once

// The browser component over WebKitGTK: makes the script runner and the
// browser control, and owns what they share.

#include <memory>

#include "browser/webkit/live_views.hpp"
#include "browser/webkit/popup_windows.hpp"
#include "browser/webkit/webkit_browser_control.hpp"
#include "core/browser_component.hpp"
#include "platform/gtk/scheduled_call.hpp"
#include "platform/gtk/script_gate.hpp"

namespace csrc::browser::webkit {

class WebKitComponent final : public core::BrowserComponent {
public:
    // failureReason words a page that could not be loaded, for the page area.
    explicit WebKitComponent(WebKitBrowserControl::FailureReason failureReason = {});
    WebKitComponent(const WebKitComponent&) = delete;
    WebKitComponent& operator=(const WebKitComponent&) = delete;
    ~WebKitComponent() override;

    // Needs no toolkit: made before the window layer has started.
    std::unique_ptr<core::ScriptRunner> createScriptRunner() override;
    std::optional<core::Origin> originOf(const core::Text& address) const override;

    // Needs the toolkit started.
    std::unique_ptr<WebKitBrowserControl> createControl(const core::Text& initialAddress);

    platform::gtk::ScriptGate& scriptGate() { return gate_; }

    // Closes the windows that pages opened and forgets every view.
    void programEnds();

private:
    void reportEngineFailure();
    void showFailureWhenNoScriptRuns();

    const WebKitBrowserControl::FailureReason failureReason_;
    platform::gtk::ScriptGate gate_;
    LiveViews liveViews_;
    PopupWindows popups_;
    platform::gtk::ScheduledCall failureNotice_;
    bool noticeWaitsForScripts_ = false;
    const platform::gtk::ScriptGate::Subscription noticeAfterScripts_;
};

}  // namespace csrc::browser::webkit
