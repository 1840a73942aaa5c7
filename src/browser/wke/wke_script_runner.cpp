// SPDX-License-Identifier: MIT
#include "browser/wke/wke_script_runner.hpp"

#include "browser/wke/engine_access.hpp"
#include "browser/wke/script_template.hpp"
#include "platform/win32/wide_text.hpp"

namespace csrc::browser::wke {

// Runs code in the page of a live view and answers its value as text. The handle is first matched
// to a view, then the filled template is run as wide text and its value converted in that view's
// global state.
core::ScriptResult WkeScriptRunner::runScript(core::ViewHandle handle, const core::Text& code,
                                              std::chrono::milliseconds) {
    // Fetched at each run, since the library may load after this runner is made.
    const EngineFunctions* const engine = engine_.engine();
    const EngineView view = views_.find(handle);
    if (engine == nullptr || view == nullptr || engine->runJsW == nullptr || engine->globalExec == nullptr ||
        engine->jsToString == nullptr) {
        return {};
    }
    const std::wstring script = platform::win32::toWide(fillScriptTemplate(code));
    const ScriptValue value = engine->runJsW(view, script.c_str());
    // The engine owns the text it gives; copy it before anything else runs.
    const char* const text = engine->jsToString(engine->globalExec(view), value);
    return {text != nullptr ? core::Text{text} : core::Text{}};
}

}  // namespace csrc::browser::wke
