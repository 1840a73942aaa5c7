// SPDX-License-Identifier: MIT
#include "browser/webkit/page_script_call.hpp"

#include <jsc/jsc.h>

#include <memory>
#include <utility>

#include "browser/webkit/script_body.hpp"

namespace csrc::browser::webkit {

// Starts a script in a view's page and passes on one answer, from the engine's callback or the
// time limit, whichever comes first. Both reach the call through a small heap record. The limit
// and the destructor clear the record's pointer, so a late callback only cleans up; a callback in
// time cancels the limit.
struct PageScriptCall::Pending {
    PageScriptCall* call;
};

PageScriptCall::PageScriptCall(WebKitWebView* view, const core::Text& code, std::chrono::milliseconds answerLimit,
                               Answered answered)
    : view_{platform::gtk::shareRef(view)}, answered_{std::move(answered)} {
    const core::Text body = scriptFunctionBody(code);
    pending_ = std::make_unique<Pending>(Pending{this}).release();
    webkit_web_view_call_async_javascript_function(view, body.c_str(), static_cast<gssize>(body.size()), nullptr,
                                                   nullptr, nullptr, nullptr, &PageScriptCall::onAnswered, pending_);
    limit_.scheduleAfter(static_cast<std::uint32_t>(answerLimit.count()), [this] {
        // Detached before the process is ended, so that the engine's callback for the broken call
        // finds nobody to answer a second time.
        std::exchange(pending_, nullptr)->call = nullptr;
        webkit_web_view_terminate_web_process(view_.get());
        answer({core::Text{scriptTimeoutText}, false});
    });
}

PageScriptCall::~PageScriptCall() {
    if (pending_ != nullptr) {
        pending_->call = nullptr;
    }
}

void PageScriptCall::onAnswered(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<Pending> pending{static_cast<Pending*>(data)};
    GError* rawError = nullptr;
    // Finished even when nobody waits any more, so that the value or error is taken over and
    // freed.
    const platform::gtk::ObjectRef<JSCValue> value{
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &rawError)};
    const platform::gtk::ErrorPtr error{rawError};
    PageScriptCall* const call = pending->call;
    if (call == nullptr) {
        return;
    }
    call->pending_ = nullptr;
    call->limit_.cancel();
    core::Text text;
    if (value) {
        const platform::gtk::CharPtr converted{jsc_value_to_string(value.get())};
        text = converted ? converted.get() : "";
    } else if (error && error->message != nullptr) {
        // The call itself failed (a syntax error in the code, a page gone):
        // the error's message is the answer.
        text = error->message;
    }
    // True also for an error's text, which counts as an answer; only the limit gives false here.
    call->answer({std::move(text), true});
}

void PageScriptCall::answer(core::ScriptResult result) {
    // Moved to a local first: the callback may destroy this call, so no member is touched after
    // it.
    if (Answered answered = std::exchange(answered_, nullptr)) {
        answered(std::move(result));
    }
}

}  // namespace csrc::browser::webkit
