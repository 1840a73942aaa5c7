// SPDX-License-Identifier: MIT
#pragma once

// 浏览器1 over a WebKitWebView.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <list>
#include <optional>

#include "browser/webkit/live_views.hpp"
#include "browser/webkit/load_tracker.hpp"
#include "browser/webkit/popup_windows.hpp"
#include "browser/webkit/webkit_component.hpp"
#include "core/browser_component.hpp"
#include "platform/gtk/glib_ownership.hpp"
#include "platform/gtk/scheduled_call.hpp"

namespace csrc::browser::webkit {

class WebKitBrowserControl final : public WindowBrowserControl {
public:
    // Told when the engine cannot show pages at all; never from inside an
    // engine signal.
    using EngineFailure = std::function<void()>;
    using FailureReason = PageFailureReason;

    // Creates the view and starts loading a non-empty initial address. With
    // no view (the engine could not make one) the control stays empty.
    WebKitBrowserControl(LiveViews& liveViews, PopupWindows& popups, const core::Text& initialAddress,
                         EngineFailure engineFailed, FailureReason failureReason = {});
    WebKitBrowserControl(const WebKitBrowserControl&) = delete;
    WebKitBrowserControl& operator=(const WebKitBrowserControl&) = delete;
    ~WebKitBrowserControl() override;

    void writeAddress(const core::Text& address) override;
    // Starts the web process of a view that has shown nothing yet, on an
    // empty page, so that the address written next does not wait for the
    // process to start. The empty page is not one the engine has shown: a
    // process that dies before the written page commits could not start it.
    void startProcess();
    core::ViewHandle getViewHandle() const override { return handle_; }
    bool isLoadingCompleted() const override;
    core::Text currentAddress() const override;
    core::PageLoadReport loadReport() const override { return report_; }
    bool setNewWindowNavigation(std::optional<bool> enable) override;

    GtkWidget* widget() const override { return view_ ? GTK_WIDGET(view_.get()) : nullptr; }
    void dropView() override;

private:
    static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static gboolean onLoadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar* failingUri, GError* error,
                                 gpointer self);
    static gboolean onLoadFailedWithTlsErrors(WebKitWebView* view, gchar* failingUri, GTlsCertificate* certificate,
                                              GTlsCertificateFlags errors, gpointer self);
    void noteMainResponse();
    static void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
    static gboolean onScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);
    static GtkWidget* onCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
    static void onResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest* request,
                                      gpointer self);

    // A data request of the page under way, until the engine says it ended.
    struct DataRequest {
        WebKitBrowserControl* control;
        bool askedJson;
        platform::gtk::SignalConnection finished;
    };
    static void onDataRequestFinished(WebKitWebResource* resource, gpointer request);

    LiveViews& liveViews_;
    PopupWindows& popups_;
    EngineFailure engineFailed_;
    FailureReason failureReason_;
    platform::gtk::ObjectRef<WebKitWebView> view_;
    core::ViewHandle handle_ = 0;
    LoadTracker load_;
    core::PageLoadReport report_;
    bool newWindowNavigation_ = false;
    // Whether the engine has ever shown a page: a process that dies before
    // that could not start at all.
    bool pageEverCommitted_ = false;
    // The empty page of startProcess is loading or shown, and no address has
    // been written since.
    bool processStarting_ = false;
    // The written address has been loaded once more after the engine broke
    // off its load unasked.
    bool triedAgain_ = false;
    platform::gtk::SignalConnection loadChanged_;
    platform::gtk::SignalConnection loadFailed_;
    platform::gtk::SignalConnection tlsFailed_;
    platform::gtk::SignalConnection terminated_;
    platform::gtk::SignalConnection scriptDialog_;
    platform::gtk::SignalConnection create_;
    platform::gtk::SignalConnection resourceStarted_;
    // The page's data requests still under way; a fresh write forgets them.
    std::list<DataRequest> dataRequests_;
    platform::gtk::ScheduledCall dropAfterFailure_;
};

}  // namespace csrc::browser::webkit
