// SPDX-License-Identifier: MIT
#pragma once

// 脚本执行器 over WebKit: runs the script template in the page's main world
// and waits for the answer, holding back the program's own work meanwhile.

#include <chrono>

#include "browser/webkit/live_views.hpp"
#include "core/browser_component.hpp"
#include "platform/gtk/script_gate.hpp"

namespace csrc::browser::webkit {

class WebKitScriptRunner final : public core::ScriptRunner {
public:
    WebKitScriptRunner(const LiveViews& liveViews, platform::gtk::ScriptGate& gate)
        : liveViews_{liveViews}, gate_{gate} {}

    // Empty, and nothing run, for a handle that names no live view. Input
    // waits behind a running script, so a page that has not answered within
    // the limit (an endless loop in it) has its web process stopped, which
    // is all that ends such a script, and gives the timeout's text, not
    // answered.
    core::ScriptResult runScript(core::ViewHandle view, const core::Text& code,
                                 std::chrono::milliseconds answerLimit) override;

private:
    const LiveViews& liveViews_;
    platform::gtk::ScriptGate& gate_;
};

}  // namespace csrc::browser::webkit
