// SPDX-License-Identifier: MIT
#include "browser/webkit/webkit_script_runner.hpp"

#include <jsc/jsc.h>

#include <memory>

#include "browser/webkit/script_body.hpp"
#include "platform/gtk/glib_ownership.hpp"

namespace csrc::browser::webkit {

namespace {

// Shared by the waiting caller and the engine's callback, which the engine
// makes exactly once, also after the caller has given up on the answer; the
// last of the two frees it. Counted by hand: std::shared_ptr's out-of-line
// release would stand in for the engine library's own, under the sanitizers
// too.
class PendingResult {
public:
    static PendingResult& make() { return *std::make_unique<PendingResult>().release(); }

    void release() {
        if (--owners_ == 0) {
            const std::unique_ptr<PendingResult> last{this};
        }
    }

    bool answered = false;
    core::Text text;

private:
    int owners_ = 2;
};

// The caller's share.
class CallerShare {
public:
    explicit CallerShare(PendingResult& pending) : pending_{pending} {}
    CallerShare(const CallerShare&) = delete;
    CallerShare& operator=(const CallerShare&) = delete;
    ~CallerShare() { pending_.release(); }
    PendingResult& operator*() const { return pending_; }
    PendingResult* operator->() const { return &pending_; }

private:
    PendingResult& pending_;
};

void onAnswered(GObject* source, GAsyncResult* result, gpointer data) {
    PendingResult& pending = *static_cast<PendingResult*>(data);
    GError* rawError = nullptr;
    const platform::gtk::ObjectRef<JSCValue> value{
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &rawError)};
    const platform::gtk::ErrorPtr error{rawError};
    if (value) {
        const platform::gtk::CharPtr text{jsc_value_to_string(value.get())};
        pending.text = text ? text.get() : "";
    } else if (error) {
        // The call itself failed (a syntax error in the code, a page gone):
        // the error's message is the answer.
        pending.text = error->message != nullptr ? error->message : "";
    }
    pending.answered = true;
    pending.release();
}

// Wakes a blocking iteration of the default main context once the limit has
// passed.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds limit)
        : source_{g_timeout_source_new(static_cast<guint>(limit.count()))} {
        g_source_set_callback(source_, &Deadline::expire, this, nullptr);
        g_source_attach(source_, nullptr);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    ~Deadline() {
        g_source_destroy(source_);
        g_source_unref(source_);
    }

    bool passed() const { return passed_; }

private:
    static gboolean expire(gpointer self) {
        static_cast<Deadline*>(self)->passed_ = true;
        return G_SOURCE_REMOVE;
    }

    GSource* const source_;
    bool passed_ = false;
};

}  // namespace

core::ScriptResult WebKitScriptRunner::runScript(core::ViewHandle handle, const core::Text& code,
                                                 std::chrono::milliseconds answerLimit) {
    WebKitWebView* const found = liveViews_.find(handle);
    if (found == nullptr) {
        return {};
    }
    const platform::gtk::ObjectRef<WebKitWebView> view = platform::gtk::shareRef(found);
    const core::Text body = scriptFunctionBody(code);
    const platform::gtk::ScriptGate::Running running{gate_};
    const CallerShare pending{PendingResult::make()};
    const Deadline deadline{answerLimit};
    webkit_web_view_call_async_javascript_function(view.get(), body.c_str(), static_cast<gssize>(body.size()), nullptr,
                                                   nullptr, nullptr, nullptr, &onAnswered, &*pending);
    // The answer comes over the engine's IPC, which the default main context
    // serves; input and the program's own events wait behind the gate.
    while (!pending->answered && !deadline.passed()) {
        g_main_context_iteration(nullptr, TRUE);
    }
    if (!pending->answered) {
        // The page's script is stuck; only ending its process frees the view
        // for the next page. The check fails closed on the error text.
        webkit_web_view_terminate_web_process(view.get());
        return {core::Text{scriptTimeoutText}, false};
    }
    return {pending->text};
}

}  // namespace csrc::browser::webkit
