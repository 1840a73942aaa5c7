// SPDX-License-Identifier: MIT
#pragma once

// The offscreen page over the browser control's view, in a window that is
// never shown: each load takes a view of its own from the views of the
// pages made with it, and the view before goes.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>

#include "browser/webkit/offscreen_page.hpp"
#include "browser/webkit/page_script_call.hpp"
#include "browser/webkit/ready_views.hpp"
#include "platform/gtk/glib_ownership.hpp"
#include "platform/gtk/scheduled_call.hpp"

namespace csrc::browser::webkit {

class OffscreenView final : public OffscreenPage {
public:
    // The views are shared with the pages made together with this one.
    explicit OffscreenView(std::shared_ptr<ReadyViews> views);
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;
    ~OffscreenView() override;

    void load(const core::Text& address, std::function<void()> finished) override;
    void prepareNextLoad() override { views_->prepare(); }
    core::PageLoadReport loadReport() const override;
    core::Text shownAddress() const override;
    void runScript(const core::Text& code, std::chrono::milliseconds answerLimit,
                   std::function<void(core::ScriptResult)> answered) override;

private:
    static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
    // Whether the page has a view: one was taken, and the engine has not failed.
    bool hasView() const { return view_ && view_->control->widget() != nullptr; }
    void dropView();
    void reportFinishedIfCompleted();
    void answerScript(core::ScriptResult result);
    void engineFailed();

    const std::shared_ptr<ReadyViews> views_;
    // The view of the last load; none before the first.
    std::unique_ptr<WindowedView> view_;
    std::function<void()> finished_;
    platform::gtk::SignalConnection loadChanged_;
    platform::gtk::SignalConnection terminated_;
    // A page without a view reports each load as ended, from the main loop.
    platform::gtk::ScheduledCall finishWithoutView_;

    std::unique_ptr<PageScriptCall> script_;
    std::function<void(core::ScriptResult)> scriptAnswered_;
    platform::gtk::ScheduledCall answerWithoutView_;
};

}  // namespace csrc::browser::webkit
