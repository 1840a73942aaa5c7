// SPDX-License-Identifier: MIT
#pragma once

// 脚本执行器 over the engine: runs the script template as a function body in
// the view's page and turns its value into text in the page's own way.

#include "browser/wke/live_views.hpp"
#include "core/browser_component.hpp"

namespace csrc::browser::wke {

class EngineAccess;

class WkeScriptRunner final : public core::ScriptRunner {
public:
    WkeScriptRunner(const EngineAccess& engine, const LiveViews& views) : engine_{engine}, views_{views} {}

    // The value as the engine's UTF-8 text; empty, and nothing run, for a
    // handle of no live view or when the engine lacks a function it needs.
    // The engine runs scripts synchronously to their end, so the limit
    // cannot be kept: a result is always answered.
    core::ScriptResult runScript(core::ViewHandle view, const core::Text& code,
                                 std::chrono::milliseconds answerLimit) override;

private:
    const EngineAccess& engine_;
    const LiveViews& views_;
};

}  // namespace csrc::browser::wke
