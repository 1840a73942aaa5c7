#pragma once

// 脚本执行器 over WebKit: runs the script template in the page's main world
// and waits for the answer, holding back the program's own work meanwhile.

#include "browser/browser_component.hpp"
#include "browser/webkit/view_registry.hpp"
#include "ui/gtk/support/script_gate.hpp"

namespace csrc::browser::webkit {

class WebKitScriptRunner final : public ScriptRunner {
public:
    WebKitScriptRunner(const ViewRegistry& registry, gtk::ScriptGate& gate) : registry_{registry}, gate_{gate} {}

    // Empty, and nothing run, for a handle that names no live view.
    Text runScript(ViewHandle view, const Text& code) override;

private:
    const ViewRegistry& registry_;
    gtk::ScriptGate& gate_;
};

}  // namespace csrc::browser::webkit
