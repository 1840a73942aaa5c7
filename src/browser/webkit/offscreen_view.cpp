// SPDX-License-Identifier: MIT
#include "browser/webkit/offscreen_view.hpp"

#include <utility>

#include "core/main_window_description.hpp"
#include "core/user_texts.hpp"

namespace csrc::browser::webkit {

namespace {

// The page is laid out at the size of the window's browser control.
const core::ControlDescription& browserControlDescription() {
    for (const core::ControlDescription& control : core::mainWindowDescription.controlsInStackingOrder) {
        if (control.kind == core::ControlKind::browser) {
            return control;
        }
    }
    return core::mainWindowDescription.controlsInStackingOrder.back();
}

}  // namespace

OffscreenView::OffscreenView(LiveViews& registry, PopupWindows& popups, ViewSetup setup)
    : registry_{registry}, popups_{popups}, setup_{std::move(setup)}, window_{gtk_offscreen_window_new()} {
    makeView();
}

void OffscreenView::makeView() {
    control_ = std::make_unique<WebKitBrowserControl>(registry_, popups_, core::Text{}, [this] { engineFailed(); });
    GtkWidget* const view = control_->widget();
    if (view == nullptr) {
        return;
    }
    if (setup_) {
        setup_(WEBKIT_WEB_VIEW(view));
    }
    const core::ControlDescription& size = browserControlDescription();
    gtk_widget_set_size_request(view, size.width, size.height);
    gtk_container_add(GTK_CONTAINER(window_.get()), view);
    // Realised off the screen: the page lays out and runs as in a shown
    // window, and nothing appears on the desktop.
    gtk_widget_show_all(window_.get());
    // Connected after the control's own handlers, so its load tracking has
    // taken each event in when these run.
    loadChanged_ = platform::gtk::SignalConnection{
        view, g_signal_connect(view, "load-changed", G_CALLBACK(&OffscreenView::onLoadChanged), this)};
    terminated_ = platform::gtk::SignalConnection{
        view,
        g_signal_connect(view, "web-process-terminated", G_CALLBACK(&OffscreenView::onWebProcessTerminated), this)};
}

OffscreenView::~OffscreenView() { dropView(); }

void OffscreenView::dropView() {
    script_.reset();
    answerWithoutView_.cancel();
    finishWithoutView_.cancel();
    scriptAnswered_ = nullptr;
    loadChanged_.disconnect();
    terminated_.disconnect();
    control_.reset();
}

void OffscreenView::load(const core::Text& address, std::function<void()> finished) {
    if (loadsStarted_++ > 0) {
        dropView();
        makeView();
    }
    finished_ = std::move(finished);
    if (control_->widget() == nullptr) {
        finishWithoutView_.schedule(G_PRIORITY_DEFAULT, [this] { reportFinishedIfCompleted(); });
        return;
    }
    control_->writeAddress(address);
}

core::PageLoadReport OffscreenView::loadReport() const {
    if (control_->widget() == nullptr) {
        core::PageLoadReport noEngine;
        noEngine.failure = core::PageLoadReport::Failure::connection;
        noEngine.failureMessage = core::Text{core::texts::engineFailureText};
        return noEngine;
    }
    return control_->loadReport();
}

core::Text OffscreenView::shownAddress() const { return control_->currentAddress(); }

void OffscreenView::runScript(const core::Text& code, std::chrono::milliseconds answerLimit,
                              std::function<void(core::ScriptResult)> answered) {
    scriptAnswered_ = std::move(answered);
    GtkWidget* const widget = control_->widget();
    if (widget == nullptr) {
        // As the script runner answers for a control without a view.
        answerWithoutView_.schedule(G_PRIORITY_DEFAULT, [this] { answerScript({}); });
        return;
    }
    script_ = std::make_unique<PageScriptCall>(WEBKIT_WEB_VIEW(widget), code, answerLimit,
                                               [this](core::ScriptResult result) { answerScript(std::move(result)); });
}

void OffscreenView::answerScript(core::ScriptResult result) {
    if (const std::function<void(core::ScriptResult)> answered = std::exchange(scriptAnswered_, nullptr)) {
        answered(std::move(result));
    }
}

void OffscreenView::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    if (event == WEBKIT_LOAD_FINISHED) {
        static_cast<OffscreenView*>(self)->reportFinishedIfCompleted();
    }
}

void OffscreenView::onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
    static_cast<OffscreenView*>(self)->reportFinishedIfCompleted();
}

void OffscreenView::reportFinishedIfCompleted() {
    if (control_->widget() != nullptr && !control_->isLoadingCompleted()) {
        return;
    }
    if (const std::function<void()> finished = std::exchange(finished_, nullptr)) {
        finished();
    }
}

void OffscreenView::engineFailed() {
    // The control has dropped its view: nothing pending will answer.
    loadChanged_.disconnect();
    terminated_.disconnect();
    if (script_) {
        script_.reset();
        answerWithoutView_.schedule(G_PRIORITY_DEFAULT, [this] { answerScript({core::Text{}, false}); });
    }
    finishWithoutView_.schedule(G_PRIORITY_DEFAULT, [this] { reportFinishedIfCompleted(); });
}

}  // namespace csrc::browser::webkit
