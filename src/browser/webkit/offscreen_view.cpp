// SPDX-License-Identifier: MIT
#include "browser/webkit/offscreen_view.hpp"

#include <utility>

#include "core/user_texts.hpp"

namespace csrc::browser::webkit {

// Runs one page load at a time in a view that is never shown. A load discards the old view with
// all that waits on it, takes another, and listens for the load's end and the web process's end;
// both lead to one method that tells the caller once. Scripts run in the view of the last load.
// Without a usable view, scheduled calls give the answers instead.
OffscreenView::OffscreenView(std::shared_ptr<ReadyViews> views) : views_{std::move(views)} {}

OffscreenView::~OffscreenView() { dropView(); }

void OffscreenView::dropView() {
    // The script call and scheduled calls go first, as their callbacks use this object, and the
    // signals are cut while their widget still exists. finished_ stays, but load() overwrites it,
    // so a load replaced before its end never reports.
    script_.reset();
    answerWithoutView_.cancel();
    finishWithoutView_.cancel();
    scriptAnswered_ = nullptr;
    loadChanged_.disconnect();
    terminated_.disconnect();
    view_.reset();
}

void OffscreenView::load(const core::Text& address, std::function<void()> finished) {
    dropView();
    view_ = views_->take();
    view_->engineFailed = [this] { engineFailed(); };
    finished_ = std::move(finished);
    GtkWidget* const view = view_->control->widget();
    if (view == nullptr) {
        // A view that failed while being made told nobody, as engineFailed was not set yet, so its
        // end is reported here, and not from inside load().
        finishWithoutView_.schedule(G_PRIORITY_DEFAULT, [this] { reportFinishedIfCompleted(); });
        return;
    }
    // Connected after the control's own handlers, so its load tracking has
    // taken each event in when these run.
    loadChanged_ = platform::gtk::SignalConnection{
        view, g_signal_connect(view, "load-changed", G_CALLBACK(&OffscreenView::onLoadChanged), this)};
    terminated_ = platform::gtk::SignalConnection{
        view,
        g_signal_connect(view, "web-process-terminated", G_CALLBACK(&OffscreenView::onWebProcessTerminated), this)};
    // Written last, so the handlers are in place before the first load event.
    view_->control->writeAddress(address);
}

core::PageLoadReport OffscreenView::loadReport() const {
    if (!view_) {
        return {};
    }
    if (!hasView()) {
        core::PageLoadReport noEngine;
        noEngine.failure = core::PageLoadReport::Failure::connection;
        noEngine.failureMessage = core::Text{core::texts::engineFailureText};
        return noEngine;
    }
    return view_->control->loadReport();
}

core::Text OffscreenView::shownAddress() const { return view_ ? view_->control->currentAddress() : core::Text{}; }

void OffscreenView::runScript(const core::Text& code, std::chrono::milliseconds answerLimit,
                              std::function<void(core::ScriptResult)> answered) {
    scriptAnswered_ = std::move(answered);
    if (!hasView()) {
        // As the script runner answers for a control without a view.
        answerWithoutView_.schedule(G_PRIORITY_DEFAULT, [this] { answerScript({}); });
        return;
    }
    script_ = std::make_unique<PageScriptCall>(WEBKIT_WEB_VIEW(view_->control->widget()), code, answerLimit,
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
    // A finish event can belong to a try that the control has replaced: when it repeats a
    // broken-off load, the first try's end stops here and the second's is reported.
    if (hasView() && !view_->control->isLoadingCompleted()) {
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
    // Both answers are scheduled because the control is still inside its failure callback, and a
    // caller that starts a new load from its answer would destroy that control.
    if (script_) {
        script_.reset();
        answerWithoutView_.schedule(G_PRIORITY_DEFAULT, [this] { answerScript({core::Text{}, false}); });
    }
    finishWithoutView_.schedule(G_PRIORITY_DEFAULT, [this] { reportFinishedIfCompleted(); });
}

}  // namespace csrc::browser::webkit
