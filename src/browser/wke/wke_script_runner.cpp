// SPDX-License-Identifier: MIT
#include "browser/wke/wke_script_runner.hpp"

#include "browser/wke/engine_access.hpp"
#include "browser/wke/script_template.hpp"
#include "platform/win32/wide_text.hpp"

namespace csrc::browser::wke {

ScriptResult WkeScriptRunner::runScript(ViewHandle handle, const Text& code, std::chrono::milliseconds) {
    const EngineFunctions* const engine = engine_.engine();
    const EngineView view = views_.find(handle);
    if (engine == nullptr || view == nullptr || engine->runJsW == nullptr || engine->globalExec == nullptr ||
        engine->jsToString == nullptr) {
        return {};
    }
    const std::wstring script = win32::toWide(fillScriptTemplate(code));
    const ScriptValue value = engine->runJsW(view, script.c_str());
    // The engine owns the text it gives; copy it before anything else runs.
    const char* const text = engine->jsToString(engine->globalExec(view), value);
    return {text != nullptr ? Text{text} : Text{}};
}

}  // namespace csrc::browser::wke
