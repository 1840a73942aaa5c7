// SPDX-License-Identifier: MIT
#include "browser/webkit/webkit_component.hpp"

#include <glib.h>

#include <utility>

#include "browser/webkit/address_origin.hpp"
#include "browser/webkit/live_views.hpp"
#include "browser/webkit/offscreen_view.hpp"
#include "browser/webkit/popup_windows.hpp"
#include "browser/webkit/ready_views.hpp"
#include "browser/webkit/webkit_browser_control.hpp"
#include "browser/webkit/webkit_script_runner.hpp"
#include "core/user_texts.hpp"
#include "platform/gtk/message_box.hpp"
#include "platform/gtk/scheduled_call.hpp"

namespace csrc::browser::webkit {

// Builds script runners, window controls and offscreen pages over one shared set of state, held in
// Parts, and ends that state in a fixed order. An engine failure reported by a control is
// scheduled on the main loop; if a script is running by then, a flag keeps it until the gate says
// that scripts have ended, and it is scheduled again. What the factories return refers to state
// inside Parts, so it must not be used after the component is gone.
struct WebKitComponent::Parts {
    explicit Parts(PageFailureReason reason)
        : failureReason{std::move(reason)}, noticeAfterScripts{gate.onScriptsEnded([this] {
              // Cleared before scheduling, so that scripts ending later do not bring the same
              // notice back.
              if (noticeWaitsForScripts) {
                  noticeWaitsForScripts = false;
                  reportEngineFailure();
              }
          })} {}

    void reportEngineFailure() {
        failureNotice.schedule(G_PRIORITY_DEFAULT, [this] { showFailureWhenNoScriptRuns(); });
    }

    // Shown from the main loop, never while a script waits for its answer.
    void showFailureWhenNoScriptRuns() {
        // The script runner iterates the main loop while it waits for an answer, so this call can
        // come in the middle of a script.
        if (gate.scriptRunning()) {
            noticeWaitsForScripts = true;
            return;
        }
        platform::gtk::showMessageBox(core::Text{core::texts::engineFailureText},
                                      core::Text{core::texts::engineFailureTitle});
    }

    const PageFailureReason failureReason;
    platform::gtk::ScriptGate gate;
    LiveViews liveViews;
    PopupWindows popups;
    platform::gtk::ScheduledCall failureNotice;
    bool noticeWaitsForScripts = false;
    // Declared last, so that the gate and the flag exist before the subscription is made, and it
    // is dropped before they are destroyed.
    const platform::gtk::ScriptGate::Subscription noticeAfterScripts;
};

WebKitComponent::WebKitComponent(PageFailureReason failureReason)
    : parts_{std::make_unique<Parts>(std::move(failureReason))} {
    // The views keep nothing on disk (an ephemeral context); the engine's
    // software rendering would still make Mesa's shader cache in ~/.cache,
    // with nothing in it but its index. Before any view, so that the engine
    // and its processes read it; a user's own setting stands.
    g_setenv("MESA_SHADER_CACHE_DISABLE", "true", FALSE);
}

WebKitComponent::~WebKitComponent() { programEnds(); }

std::unique_ptr<core::ScriptRunner> WebKitComponent::createScriptRunner() {
    return std::make_unique<WebKitScriptRunner>(parts_->liveViews, parts_->gate);
}

std::optional<core::Origin> WebKitComponent::originOf(const core::Text& address) const {
    return originOfAddress(address);
}

std::unique_ptr<WindowBrowserControl> WebKitComponent::createControl(const core::Text& initialAddress) {
    return std::make_unique<WebKitBrowserControl>(
        parts_->liveViews, parts_->popups, initialAddress, [parts = parts_.get()] { parts->reportEngineFailure(); },
        parts_->failureReason);
}

std::vector<std::unique_ptr<OffscreenPage>> WebKitComponent::createOffscreenPages(std::size_t count,
                                                                                  OffscreenPage::ViewSetup setup) {
    // Shared by the pages of this one batch; a count of 0 gives an empty list.
    const auto views = std::make_shared<ReadyViews>(parts_->liveViews, parts_->popups, std::move(setup));
    std::vector<std::unique_ptr<OffscreenPage>> pages;
    for (std::size_t n = 0; n < count; ++n) {
        pages.push_back(std::make_unique<OffscreenView>(views));
    }
    return pages;
}

platform::gtk::ScriptGate& WebKitComponent::scriptGate() { return parts_->gate; }

void WebKitComponent::programEnds() {
    // A notice still scheduled could otherwise open a message box after the program's end has
    // begun.
    parts_->failureNotice.cancel();
    parts_->popups.closeAll();
    parts_->liveViews.clear();
}

}  // namespace csrc::browser::webkit
