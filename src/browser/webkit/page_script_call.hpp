// SPDX-License-Identifier: MIT
#pragma once

// One script run in a view's page, as the script runner runs it, answered
// once: with the page's value turned into text, the error's text, or, once
// the limit has passed, not at all. A page stuck in its script frees the
// view only when its process ends, so an unanswered call ends it; the next
// address starts a new one.

#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <string_view>

#include "core/browser_component.hpp"
#include "core/text.hpp"
#include "platform/gtk/glib_ownership.hpp"
#include "platform/gtk/scheduled_call.hpp"

namespace csrc::browser::webkit {

// The answer of a script that the page did not answer within its limit.
inline constexpr std::string_view scriptTimeoutText = "Error: the page did not answer the script in time";

class PageScriptCall {
public:
    using Answered = std::function<void(core::ScriptResult)>;

    // Starts the call. `answered` is called once, from the main loop, never
    // from inside this constructor; not at all once the call is destroyed.
    PageScriptCall(WebKitWebView* view, const core::Text& code, std::chrono::milliseconds answerLimit,
                   Answered answered);
    PageScriptCall(const PageScriptCall&) = delete;
    PageScriptCall& operator=(const PageScriptCall&) = delete;
    ~PageScriptCall();

private:
    struct Pending;
    static void onAnswered(GObject* source, GAsyncResult* result, gpointer data);
    void answer(core::ScriptResult result);

    const platform::gtk::ObjectRef<WebKitWebView> view_;
    Answered answered_;
    // Owned by the engine's callback, which comes exactly once, also after
    // the call has given up on the answer or gone; the callback frees it.
    Pending* pending_ = nullptr;
    platform::gtk::ScheduledCall limit_;
};

}  // namespace csrc::browser::webkit
