// SPDX-License-Identifier: MIT
#pragma once

// One page of a sweep: the browser control's view in a window that is never
// shown on the screen, driven by engine signals and timeouts only.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>

#include "browser/webkit/live_views.hpp"
#include "browser/webkit/popup_windows.hpp"
#include "browser/webkit/webkit_browser_control.hpp"
#include "platform/gtk/glib_ownership.hpp"
#include "platform/gtk/scheduled_call.hpp"
#include "sweep/sweep_page.hpp"
#include "sweep_webkit/resource_filter.hpp"

namespace csrc::sweep_webkit {

class OffscreenPage final : public sweep::SweepPage {
public:
    // Registry, popups and the filter are the sweep's own, shared by its pages.
    OffscreenPage(browser::webkit::LiveViews& registry, browser::webkit::PopupWindows& popups,
                  const ResourceFilter& filter);
    OffscreenPage(const OffscreenPage&) = delete;
    OffscreenPage& operator=(const OffscreenPage&) = delete;
    ~OffscreenPage() override;

    void load(const core::Text& address, std::function<void()> finished) override;
    core::PageLoadReport loadReport() const override;
    core::Text shownAddress() const override;
    void runScript(const core::Text& code, std::chrono::milliseconds answerLimit,
                   std::function<void(core::ScriptResult)> answered) override;

private:
    struct PendingScript;

    static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
    static void onScriptAnswered(GObject* source, GAsyncResult* result, gpointer data);
    void makeView();
    void dropView();
    void reportFinishedIfCompleted();
    void answerScript(core::ScriptResult result);
    void engineFailed();

    struct WindowDestroy {
        void operator()(GtkWidget* window) const { gtk_widget_destroy(window); }
    };
    browser::webkit::LiveViews& registry_;
    browser::webkit::PopupWindows& popups_;
    const ResourceFilter& filter_;
    std::unique_ptr<GtkWidget, WindowDestroy> window_;
    std::unique_ptr<browser::webkit::WebKitBrowserControl> control_;
    std::function<void()> finished_;
    std::size_t loadsStarted_ = 0;
    platform::gtk::SignalConnection loadChanged_;
    platform::gtk::SignalConnection terminated_;
    // A page without a view reports each load as ended, from the main loop.
    platform::gtk::ScheduledCall finishWithoutView_;

    PendingScript* pendingScript_ = nullptr;
    std::function<void(core::ScriptResult)> scriptAnswered_;
    platform::gtk::ScheduledCall scriptBound_;
    platform::gtk::ScheduledCall answerWithoutView_;
};

}  // namespace csrc::sweep_webkit
