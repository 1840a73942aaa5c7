#include "browser/webkit/webkit_script_runner.hpp"

#include <jsc/jsc.h>

#include "browser/webkit/script_body.hpp"
#include "ui/gtk/support/glib_ownership.hpp"

namespace csrc::browser::webkit {

namespace {

struct PendingResult {
    bool answered = false;
    Text text;
};

void onAnswered(GObject* source, GAsyncResult* result, gpointer data) {
    auto* const pending = static_cast<PendingResult*>(data);
    GError* rawError = nullptr;
    const gtk::ObjectRef<JSCValue> value{
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &rawError)};
    const gtk::ErrorPtr error{rawError};
    if (value) {
        const gtk::CharPtr text{jsc_value_to_string(value.get())};
        pending->text = text ? text.get() : "";
    } else if (error) {
        // The call itself failed (a syntax error in the code, a page gone):
        // the error's message is the answer.
        pending->text = error->message != nullptr ? error->message : "";
    }
    pending->answered = true;
}

}  // namespace

Text WebKitScriptRunner::runScript(ViewHandle handle, const Text& code) {
    WebKitWebView* const found = registry_.find(handle);
    if (found == nullptr) {
        return {};
    }
    const gtk::ObjectRef<WebKitWebView> view = gtk::shareRef(found);
    const Text body = scriptFunctionBody(code);
    const gtk::ScriptGate::Running running{gate_};
    PendingResult pending;
    webkit_web_view_call_async_javascript_function(view.get(), body.c_str(), static_cast<gssize>(body.size()),
                                                   nullptr, nullptr, nullptr, nullptr, &onAnswered, &pending);
    // The answer comes over the engine's IPC, which the default main context
    // serves; input and the program's own events wait behind the gate.
    while (!pending.answered) {
        g_main_context_iteration(nullptr, TRUE);
    }
    return pending.text;
}

}  // namespace csrc::browser::webkit
