// SPDX-License-Identifier: MIT
#include "sweep_webkit/offscreen_page.hpp"

#include <jsc/jsc.h>

#include <utility>

#include "browser/webkit/script_body.hpp"
#include "browser/webkit/webkit_script_runner.hpp"
#include "core/main_window_description.hpp"
#include "core/user_texts.hpp"

namespace csrc::sweep_webkit {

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

// Shared with the engine's callback, which comes exactly once, also after the
// page has given up on the answer or gone; the callback frees it.
struct OffscreenPage::PendingScript {
    OffscreenPage* page;
};

OffscreenPage::OffscreenPage(browser::webkit::LiveViews& registry, browser::webkit::PopupWindows& popups,
                             const ResourceFilter& filter)
    : registry_{registry}, popups_{popups}, filter_{filter}, window_{gtk_offscreen_window_new()} {
    makeView();
}

void OffscreenPage::makeView() {
    control_ = std::make_unique<browser::webkit::WebKitBrowserControl>(registry_, popups_, core::Text{},
                                                                       [this] { engineFailed(); });
    GtkWidget* const view = control_->widget();
    if (view == nullptr) {
        return;
    }
    filter_.applyTo(WEBKIT_WEB_VIEW(view));
    const core::ControlDescription& size = browserControlDescription();
    gtk_widget_set_size_request(view, size.width, size.height);
    gtk_container_add(GTK_CONTAINER(window_.get()), view);
    // Realised off the screen: the page lays out and runs as in a shown
    // window, and nothing appears on the desktop.
    gtk_widget_show_all(window_.get());
    // Connected after the control's own handlers, so its load tracking has
    // taken each event in when these run.
    loadChanged_ = platform::gtk::SignalConnection{
        view, g_signal_connect(view, "load-changed", G_CALLBACK(&OffscreenPage::onLoadChanged), this)};
    terminated_ = platform::gtk::SignalConnection{
        view,
        g_signal_connect(view, "web-process-terminated", G_CALLBACK(&OffscreenPage::onWebProcessTerminated), this)};
}

OffscreenPage::~OffscreenPage() { dropView(); }

void OffscreenPage::dropView() {
    if (pendingScript_ != nullptr) {
        std::exchange(pendingScript_, nullptr)->page = nullptr;
    }
    scriptBound_.cancel();
    answerWithoutView_.cancel();
    finishWithoutView_.cancel();
    scriptAnswered_ = nullptr;
    loadChanged_.disconnect();
    terminated_.disconnect();
    control_.reset();
}

void OffscreenPage::load(const core::Text& address, std::function<void()> finished) {
    if (loadsStarted_++ > 0) {
        // Each check gets a view and so a web process of its own: what a
        // page left behind (its scripts' heap, the engine's caches) goes with
        // its process instead of adding up over the sweep.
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

core::PageLoadReport OffscreenPage::loadReport() const {
    if (control_->widget() == nullptr) {
        core::PageLoadReport noEngine;
        noEngine.failure = core::PageLoadReport::Failure::connection;
        noEngine.failureMessage = core::Text{core::texts::engineFailureText};
        return noEngine;
    }
    return control_->loadReport();
}

core::Text OffscreenPage::shownAddress() const { return control_->currentAddress(); }

void OffscreenPage::runScript(const core::Text& code, std::chrono::milliseconds answerLimit,
                              std::function<void(core::ScriptResult)> answered) {
    scriptAnswered_ = std::move(answered);
    GtkWidget* const widget = control_->widget();
    if (widget == nullptr) {
        // As the script runner answers for a control without a view.
        answerWithoutView_.schedule(G_PRIORITY_DEFAULT, [this] { answerScript({}); });
        return;
    }
    WebKitWebView* const view = WEBKIT_WEB_VIEW(widget);
    const core::Text body = browser::webkit::scriptFunctionBody(code);
    pendingScript_ = std::make_unique<PendingScript>(PendingScript{this}).release();
    webkit_web_view_call_async_javascript_function(view, body.c_str(), static_cast<gssize>(body.size()), nullptr,
                                                   nullptr, nullptr, nullptr, &OffscreenPage::onScriptAnswered,
                                                   pendingScript_);
    scriptBound_.scheduleAfter(static_cast<std::uint32_t>(answerLimit.count()), [this, view] {
        std::exchange(pendingScript_, nullptr)->page = nullptr;
        // A page stuck in its script frees the view only when its process
        // ends; the next address starts a new one.
        webkit_web_view_terminate_web_process(view);
        answerScript({core::Text{browser::webkit::scriptTimeoutText}, false});
    });
}

void OffscreenPage::onScriptAnswered(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<PendingScript> pending{static_cast<PendingScript*>(data)};
    GError* rawError = nullptr;
    const platform::gtk::ObjectRef<JSCValue> value{
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &rawError)};
    const platform::gtk::ErrorPtr error{rawError};
    OffscreenPage* const page = pending->page;
    if (page == nullptr) {
        return;
    }
    page->pendingScript_ = nullptr;
    page->scriptBound_.cancel();
    core::Text text;
    if (value) {
        const platform::gtk::CharPtr converted{jsc_value_to_string(value.get())};
        text = converted ? converted.get() : "";
    } else if (error && error->message != nullptr) {
        // The call itself failed (a syntax error, a page gone): its message
        // is the answer.
        text = error->message;
    }
    page->answerScript({std::move(text), true});
}

void OffscreenPage::answerScript(core::ScriptResult result) {
    if (const std::function<void(core::ScriptResult)> answered = std::exchange(scriptAnswered_, nullptr)) {
        answered(std::move(result));
    }
}

void OffscreenPage::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    if (event == WEBKIT_LOAD_FINISHED) {
        static_cast<OffscreenPage*>(self)->reportFinishedIfCompleted();
    }
}

void OffscreenPage::onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
    static_cast<OffscreenPage*>(self)->reportFinishedIfCompleted();
}

void OffscreenPage::reportFinishedIfCompleted() {
    if (control_->widget() != nullptr && !control_->isLoadingCompleted()) {
        return;
    }
    if (const std::function<void()> finished = std::exchange(finished_, nullptr)) {
        finished();
    }
}

void OffscreenPage::engineFailed() {
    // The control has dropped its view: nothing pending will answer.
    loadChanged_.disconnect();
    terminated_.disconnect();
    if (pendingScript_ != nullptr) {
        std::exchange(pendingScript_, nullptr)->page = nullptr;
        scriptBound_.cancel();
        answerWithoutView_.schedule(G_PRIORITY_DEFAULT, [this] { answerScript({core::Text{}, false}); });
    }
    finishWithoutView_.schedule(G_PRIORITY_DEFAULT, [this] { reportFinishedIfCompleted(); });
}

}  // namespace csrc::sweep_webkit
