#pragma once

// 脚本执行器 over WebKit: runs the script template in the page's main world
// and waits for the answer, holding back the program's own work meanwhile.

#include <chrono>
#include <string_view>

#include "browser/webkit/live_views.hpp"
#include "core/browser_component.hpp"
#include "platform/gtk/script_gate.hpp"

namespace csrc::browser::webkit {

// Input waits behind a running script, so a page that never answers (an
// endless loop in it) must not hold the window for ever.
inline constexpr std::chrono::milliseconds scriptAnswerLimit{10'000};
inline constexpr std::string_view scriptTimeoutText = "Error: the page did not answer the script within 10 s";

class WebKitScriptRunner final : public ScriptRunner {
public:
    WebKitScriptRunner(const LiveViews& liveViews, gtk::ScriptGate& gate) : liveViews_{liveViews}, gate_{gate} {}

    // Empty, and nothing run, for a handle that names no live view. A page
    // that has not answered within scriptAnswerLimit has its web process
    // stopped (nothing else ends a script that loops) and gives
    // scriptTimeoutText, not answered.
    ScriptResult runScript(ViewHandle view, const Text& code) override;

private:
    const LiveViews& liveViews_;
    gtk::ScriptGate& gate_;
};

}  // namespace csrc::browser::webkit
