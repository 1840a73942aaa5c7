// SPDX-License-Identifier: MIT
#include "browser/webkit/webkit_browser_control.hpp"

#include <utility>

#include "browser/webkit/connection_fault.hpp"
#include "browser/webkit/data_requests.hpp"
#include "browser/webkit/failure_page.hpp"
#include "browser/webkit/page_dialogs.hpp"

namespace csrc::browser::webkit {

namespace {

// The one web context of the process's views. It keeps its website data in
// memory only: no cookies, cache, local storage or list of HTTPS sites
// outlive the run, and nothing is written in the user's folders. It lives as
// long as the process, as the engine's own default context does: released
// from a static destructor, it would go after parts of the engine it needs.
WebKitWebContext* ephemeralContext() {
    static WebKitWebContext* const context = webkit_web_context_new_ephemeral();
    return context;
}

}  // namespace

WebKitBrowserControl::WebKitBrowserControl(LiveViews& liveViews, PopupWindows& popups, const core::Text& initialAddress,
                                           EngineFailure engineFailed, FailureReason failureReason)
    : liveViews_{liveViews},
      popups_{popups},
      engineFailed_{std::move(engineFailed)},
      failureReason_{std::move(failureReason)} {
    GtkWidget* const created = webkit_web_view_new_with_context(ephemeralContext());
    if (created == nullptr || !WEBKIT_IS_WEB_VIEW(created)) {
        engineFailed_();
        return;
    }
    view_ = platform::gtk::sinkRef(WEBKIT_WEB_VIEW(created));
    WebKitWebView* const view = view_.get();
    // Pages may ask for windows; whether one opens is decided in "create".
    WebKitSettings* const settings = webkit_web_view_get_settings(view);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    // Draw in software: desktops without a GPU otherwise composite through a
    // software GL stack that costs the web process about 90 MiB for a list.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // Every check loads its page afresh; keeping old pages or a browsing-size
    // cache only makes memory grow from selection to selection.
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_web_context_set_cache_model(webkit_web_view_get_context(view), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    loadChanged_ = platform::gtk::SignalConnection{
        view, g_signal_connect(view, "load-changed", G_CALLBACK(&WebKitBrowserControl::onLoadChanged), this)};
    loadFailed_ = platform::gtk::SignalConnection{
        view, g_signal_connect(view, "load-failed", G_CALLBACK(&WebKitBrowserControl::onLoadFailed), this)};
    tlsFailed_ = platform::gtk::SignalConnection{
        view, g_signal_connect(view, "load-failed-with-tls-errors",
                               G_CALLBACK(&WebKitBrowserControl::onLoadFailedWithTlsErrors), this)};
    terminated_ = platform::gtk::SignalConnection{
        view, g_signal_connect(view, "web-process-terminated",
                               G_CALLBACK(&WebKitBrowserControl::onWebProcessTerminated), this)};
    scriptDialog_ = platform::gtk::SignalConnection{
        view, g_signal_connect(view, "script-dialog", G_CALLBACK(&WebKitBrowserControl::onScriptDialog), this)};
    create_ = platform::gtk::SignalConnection{
        view, g_signal_connect(view, "create", G_CALLBACK(&WebKitBrowserControl::onCreate), this)};
    resourceStarted_ = platform::gtk::SignalConnection{
        view, g_signal_connect(view, "resource-load-started", G_CALLBACK(&WebKitBrowserControl::onResourceLoadStarted),
                               this)};
    handle_ = liveViews_.add(view);
    if (!initialAddress.empty()) {
        writeAddress(initialAddress);
    }
}

WebKitBrowserControl::~WebKitBrowserControl() { dropView(); }

void WebKitBrowserControl::dropView() {
    dropAfterFailure_.cancel();
    if (!view_) {
        return;
    }
    liveViews_.remove(std::exchange(handle_, 0));
    loadChanged_.disconnect();
    loadFailed_.disconnect();
    tlsFailed_.disconnect();
    terminated_.disconnect();
    scriptDialog_.disconnect();
    create_.disconnect();
    resourceStarted_.disconnect();
    dataRequests_.clear();
    webkit_web_view_stop_loading(view_.get());
    gtk_widget_destroy(GTK_WIDGET(view_.get()));
    view_.reset();
}

void WebKitBrowserControl::writeAddress(const core::Text& address) {
    if (!view_) {
        return;
    }
    load_.addressWritten();
    processStarting_ = false;
    triedAgain_ = false;
    report_ = {};
    report_.data.observed = true;
    dataRequests_.clear();
    if (address.empty()) {
        webkit_web_view_load_html(view_.get(), " ", nullptr);
    } else {
        webkit_web_view_load_uri(view_.get(), address.c_str());
    }
}

void WebKitBrowserControl::startProcess() {
    // A view that shows or loads a page has its process already.
    if (!view_ || processStarting_ || pageEverCommitted_ || !load_.completed()) {
        return;
    }
    // The engine keeps a process that has shown only an empty page for the
    // next address, whatever its site. The load tracker is not told: nothing
    // was written, so a poll still finds nothing loading.
    processStarting_ = true;
    webkit_web_view_load_html(view_.get(), " ", nullptr);
}

bool WebKitBrowserControl::isLoadingCompleted() const { return view_ && load_.completed(); }

core::Text WebKitBrowserControl::currentAddress() const {
    const char* const uri = view_ ? webkit_web_view_get_uri(view_.get()) : nullptr;
    return uri != nullptr ? core::Text{uri} : core::Text{};
}

bool WebKitBrowserControl::setNewWindowNavigation(std::optional<bool> enable) {
    if (!view_) {
        return false;
    }
    if (enable.has_value()) {
        newWindowNavigation_ = *enable;
    }
    return newWindowNavigation_;
}

void WebKitBrowserControl::onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* const control = static_cast<WebKitBrowserControl*>(self);
    switch (event) {
        case WEBKIT_LOAD_STARTED:
            control->load_.loadStarted();
            break;
        case WEBKIT_LOAD_COMMITTED:
            if (control->processStarting_) {
                break;
            }
            control->pageEverCommitted_ = true;
            control->noteMainResponse();
            break;
        case WEBKIT_LOAD_FINISHED:
            // Also follows a failed load, so a page that cannot load ends the
            // poll too.
            control->load_.loadEnded(webkit_web_view_is_loading(view) != FALSE);
            break;
        case WEBKIT_LOAD_REDIRECTED:
            break;
    }
}

void WebKitBrowserControl::noteMainResponse() {
    if (load_.awaitingStart()) {
        return;
    }
    WebKitWebResource* const resource = webkit_web_view_get_main_resource(view_.get());
    WebKitURIResponse* const response = resource != nullptr ? webkit_web_resource_get_response(resource) : nullptr;
    report_.httpStatus = response != nullptr ? static_cast<int>(webkit_uri_response_get_status_code(response)) : 0;
}

gboolean WebKitBrowserControl::onLoadFailed(WebKitWebView* view, WebKitLoadEvent, gchar* failingUri, GError* error,
                                            gpointer self) {
    auto* const control = static_cast<WebKitBrowserControl*>(self);
    // A cancelled load is one that a newer address replaced, and the
    // certificate's refusal has been told already.
    const bool cancelled =
        error != nullptr && g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
    if (control->load_.awaitingStart() || cancelled) {
        return FALSE;
    }
    // Now and then, on a busy machine, the engine's network side breaks off a
    // load that no one stopped, with no word of why: a certificate it refused
    // has come back as this. One more try of the same address tells what the
    // site really does; the failed load's end, before the new one starts, is
    // not the end of the page.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) && !control->triedAgain_ && failingUri != nullptr) {
        control->writeAddress(failingUri);
        control->triedAgain_ = true;
        return TRUE;
    }
    if (control->report_.failure != core::PageLoadReport::Failure::certificate) {
        control->report_.failure = core::PageLoadReport::Failure::connection;
        control->report_.failureMessage = error != nullptr && error->message != nullptr ? error->message : "";
        control->report_.connectionFault = connectionFaultOf(error);
    }
    const std::optional<core::Text> reason =
        control->failureReason_ ? control->failureReason_(control->report_) : std::nullopt;
    if (!reason) {
        return FALSE;  // the engine's own error page; the check reads the report either way
    }
    // In the failed page's place, under its address: the page area says in
    // Chinese what the notice says, never the engine's English.
    const core::Text address = failingUri != nullptr ? failingUri : control->currentAddress();
    webkit_web_view_load_alternate_html(view, failurePageHtml(*reason, address).c_str(), address.c_str(), nullptr);
    return TRUE;
}

gboolean WebKitBrowserControl::onLoadFailedWithTlsErrors(WebKitWebView*, gchar*, GTlsCertificate*, GTlsCertificateFlags,
                                                         gpointer self) {
    auto* const control = static_cast<WebKitBrowserControl*>(self);
    if (!control->load_.awaitingStart()) {
        control->report_.failure = core::PageLoadReport::Failure::certificate;
        control->report_.failureMessage.clear();
    }
    return FALSE;
}

void WebKitBrowserControl::onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                                  gpointer self) {
    auto* const control = static_cast<WebKitBrowserControl*>(self);
    // Whatever was loading will not finish: a poll must end.
    control->load_.engineStopped();
    if (reason == WEBKIT_WEB_PROCESS_CRASHED) {
        control->report_.pageProcessCrashed = true;
    }
    // Stopped by the script runner (a page that does not answer) or dead
    // after a page was shown: the next address starts a new process.
    if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API && !control->pageEverCommitted_) {
        // The view cannot be destroyed inside its own signal.
        control->dropAfterFailure_.schedule(G_PRIORITY_DEFAULT, [control] {
            control->dropView();
            control->engineFailed_();
        });
    }
}

gboolean WebKitBrowserControl::onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
    // Answered here, the engine shows nothing: the user never meets the
    // page's own dialogs, and the page's script goes on at once.
    static_cast<WebKitBrowserControl*>(self)->report_.noteDialog(answerWithoutUser(dialog));
    return TRUE;
}

GtkWidget* WebKitBrowserControl::onCreate(WebKitWebView* view, WebKitNavigationAction*, gpointer self) {
    const auto* const control = static_cast<WebKitBrowserControl*>(self);
    if (!control->newWindowNavigation_) {
        return nullptr;
    }
    return GTK_WIDGET(control->popups_.open(view));
}

void WebKitBrowserControl::onResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource,
                                                 WebKitURIRequest* request, gpointer self) {
    auto* const control = static_cast<WebKitBrowserControl*>(self);
    // Until the written page's load starts, what starts is the old page's.
    if (control->load_.awaitingStart() || resource == webkit_web_view_get_main_resource(view)) {
        return;
    }
    SoupMessageHeaders* const headers = webkit_uri_request_get_http_headers(request);
    const auto header = [headers](const char* name) -> std::string_view {
        const char* const value = headers != nullptr ? soup_message_headers_get_one(headers, name) : nullptr;
        return value != nullptr ? std::string_view{value} : std::string_view{};
    };
    const char* const uri = webkit_uri_request_get_uri(request);
    const char* const method = webkit_uri_request_get_http_method(request);
    const RequestSeen seen{uri != nullptr ? uri : "", method != nullptr ? method : "GET", header("Accept"),
                           header("X-Requested-With")};
    const char* const pageUri = webkit_web_view_get_uri(view);
    if (!isDataRequest(seen, hostOf(pageUri != nullptr ? pageUri : ""))) {
        return;
    }
    ++control->report_.data.started;
    DataRequest& tracked = control->dataRequests_.emplace_back(DataRequest{control, asksForJson(seen), {}});
    tracked.finished = platform::gtk::SignalConnection{
        resource,
        g_signal_connect(resource, "finished", G_CALLBACK(&WebKitBrowserControl::onDataRequestFinished), &tracked)};
}

void WebKitBrowserControl::onDataRequestFinished(WebKitWebResource* resource, gpointer request) {
    // Also after a failed request: the engine tells "failed" first, then this.
    auto* const tracked = static_cast<DataRequest*>(request);
    WebKitBrowserControl* const control = tracked->control;
    core::PageLoadReport::DataRequests& data = control->report_.data;
    ++data.answered;
    if (WebKitURIResponse* const response = webkit_web_resource_get_response(resource)) {
        SoupMessageHeaders* const headers = webkit_uri_response_get_http_headers(response);
        const char* const length =
            headers != nullptr ? soup_message_headers_get_one(headers, "Content-Length") : nullptr;
        const char* const mime = webkit_uri_response_get_mime_type(response);
        const AnswerSeen answer{webkit_uri_response_get_status_code(response), mime != nullptr ? mime : "",
                                length != nullptr ? std::optional<std::string_view>{length} : std::nullopt};
        if (const std::optional<core::Text> refusal = refusalOf(answer, tracked->askedJson)) {
            if (data.refused++ == 0) {
                const char* const uri = webkit_web_resource_get_uri(resource);
                data.firstRefusal = "the data request " + core::Text{uri != nullptr ? uri : ""} + " got " + *refusal;
            }
        }
    }
    // Forgotten last: this call runs from the connection it ends.
    control->dataRequests_.remove_if([tracked](const DataRequest& other) { return &other == tracked; });
}

}  // namespace csrc::browser::webkit
