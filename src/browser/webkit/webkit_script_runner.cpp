// SPDX-License-Identifier: MIT
#include "browser/webkit/webkit_script_runner.hpp"

#include <optional>
#include <utility>

#include "browser/webkit/page_script_call.hpp"

namespace csrc::browser::webkit {

core::ScriptResult WebKitScriptRunner::runScript(core::ViewHandle handle, const core::Text& code,
                                                 std::chrono::milliseconds answerLimit) {
    WebKitWebView* const view = liveViews_.find(handle);
    if (view == nullptr) {
        return {};
    }
    const platform::gtk::ScriptGate::Running running{gate_};
    std::optional<core::ScriptResult> result;
    const PageScriptCall call{view, code, answerLimit,
                              [&result](core::ScriptResult answer) { result = std::move(answer); }};
    // The answer comes over the engine's IPC, which the default main context
    // serves; input and the program's own events wait behind the gate.
    while (!result) {
        g_main_context_iteration(nullptr, TRUE);
    }
    return *result;
}

}  // namespace csrc::browser::webkit
