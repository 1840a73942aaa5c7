// SPDX-License-Identifier: MIT
#include "browser/webkit/webkit_component.hpp"

#include <glib.h>

#include "browser/webkit/address_origin.hpp"
#include "browser/webkit/webkit_script_runner.hpp"
#include "core/user_texts.hpp"
#include "platform/gtk/message_box.hpp"

namespace csrc::browser::webkit {

WebKitComponent::WebKitComponent(WebKitBrowserControl::FailureReason failureReason)
    : failureReason_{std::move(failureReason)}, noticeAfterScripts_{gate_.onScriptsEnded([this] {
          if (noticeWaitsForScripts_) {
              noticeWaitsForScripts_ = false;
              reportEngineFailure();
          }
      })} {
    // The views keep nothing on disk (an ephemeral context); the engine's
    // software rendering would still make Mesa's shader cache in ~/.cache,
    // with nothing in it but its index. Before any view, so that the engine
    // and its processes read it; a user's own setting stands.
    g_setenv("MESA_SHADER_CACHE_DISABLE", "true", FALSE);
}

WebKitComponent::~WebKitComponent() { programEnds(); }

std::unique_ptr<core::ScriptRunner> WebKitComponent::createScriptRunner() {
    return std::make_unique<WebKitScriptRunner>(liveViews_, gate_);
}

std::optional<core::Origin> WebKitComponent::originOf(const core::Text& address) const {
    return originOfAddress(address);
}

std::unique_ptr<WebKitBrowserControl> WebKitComponent::createControl(const core::Text& initialAddress) {
    return std::make_unique<WebKitBrowserControl>(
        liveViews_, popups_, initialAddress, [this] { reportEngineFailure(); }, failureReason_);
}

void WebKitComponent::programEnds() {
    failureNotice_.cancel();
    popups_.closeAll();
    liveViews_.clear();
}

void WebKitComponent::reportEngineFailure() {
    failureNotice_.schedule(G_PRIORITY_DEFAULT, [this] { showFailureWhenNoScriptRuns(); });
}

// Shown from the main loop, never while a script waits for its answer.
void WebKitComponent::showFailureWhenNoScriptRuns() {
    if (gate_.scriptRunning()) {
        noticeWaitsForScripts_ = true;
        return;
    }
    platform::gtk::showMessageBox(core::Text{core::texts::engineFailureText},
                                  core::Text{core::texts::engineFailureTitle});
}

}  // namespace csrc::browser::webkit
