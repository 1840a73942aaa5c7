// SPDX-License-Identifier: MIT
#pragma once

// The offscreen page over the browser control's view, in a window that is
// never shown.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>

#include "browser/webkit/live_views.hpp"
#include "browser/webkit/offscreen_page.hpp"
#include "browser/webkit/page_script_call.hpp"
#include "browser/webkit/popup_windows.hpp"
#include "browser/webkit/webkit_browser_control.hpp"
#include "platform/gtk/glib_ownership.hpp"
#include "platform/gtk/scheduled_call.hpp"

namespace csrc::browser::webkit {

class OffscreenView final : public OffscreenPage {
public:
    // The registry and the popups are the component's, shared by its views.
    OffscreenView(LiveViews& registry, PopupWindows& popups, ViewSetup setup);
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;
    ~OffscreenView() override;

    void load(const core::Text& address, std::function<void()> finished) override;
    core::PageLoadReport loadReport() const override;
    core::Text shownAddress() const override;
    void runScript(const core::Text& code, std::chrono::milliseconds answerLimit,
                   std::function<void(core::ScriptResult)> answered) override;

private:
    static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
    void makeView();
    void dropView();
    void reportFinishedIfCompleted();
    void answerScript(core::ScriptResult result);
    void engineFailed();

    struct WindowDestroy {
        void operator()(GtkWidget* window) const { gtk_widget_destroy(window); }
    };
    LiveViews& registry_;
    PopupWindows& popups_;
    const ViewSetup setup_;
    std::unique_ptr<GtkWidget, WindowDestroy> window_;
    std::unique_ptr<WebKitBrowserControl> control_;
    std::function<void()> finished_;
    std::size_t loadsStarted_ = 0;
    platform::gtk::SignalConnection loadChanged_;
    platform::gtk::SignalConnection terminated_;
    // A page without a view reports each load as ended, from the main loop.
    platform::gtk::ScheduledCall finishWithoutView_;

    std::unique_ptr<PageScriptCall> script_;
    std::function<void(core::ScriptResult)> scriptAnswered_;
    platform::gtk::ScheduledCall answerWithoutView_;
};

}  // namespace csrc::browser::webkit
