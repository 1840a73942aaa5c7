// SPDX-License-Identifier: MIT
#include "browser/webkit/webkit_component.hpp"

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

struct WebKitComponent::Parts {
    Parts()
        : noticeAfterScripts{gate.onScriptsEnded([this] {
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
        if (gate.scriptRunning()) {
            noticeWaitsForScripts = true;
            return;
        }
        platform::gtk::showMessageBox(core::Text{core::texts::engineFailureText},
                                      core::Text{core::texts::engineFailureTitle});
    }

    platform::gtk::ScriptGate gate;
    LiveViews liveViews;
    PopupWindows popups;
    platform::gtk::ScheduledCall failureNotice;
    bool noticeWaitsForScripts = false;
    const platform::gtk::ScriptGate::Subscription noticeAfterScripts;
};

WebKitComponent::WebKitComponent() : parts_{std::make_unique<Parts>()} {}

WebKitComponent::~WebKitComponent() { programEnds(); }

std::unique_ptr<core::ScriptRunner> WebKitComponent::createScriptRunner() {
    return std::make_unique<WebKitScriptRunner>(parts_->liveViews, parts_->gate);
}

std::optional<core::Origin> WebKitComponent::originOf(const core::Text& address) const {
    return originOfAddress(address);
}

std::unique_ptr<WindowBrowserControl> WebKitComponent::createControl(const core::Text& initialAddress) {
    return std::make_unique<WebKitBrowserControl>(parts_->liveViews, parts_->popups, initialAddress,
                                                  [parts = parts_.get()] { parts->reportEngineFailure(); });
}

std::vector<std::unique_ptr<OffscreenPage>> WebKitComponent::createOffscreenPages(std::size_t count,
                                                                                  OffscreenPage::ViewSetup setup) {
    const auto views = std::make_shared<ReadyViews>(parts_->liveViews, parts_->popups, std::move(setup));
    std::vector<std::unique_ptr<OffscreenPage>> pages;
    for (std::size_t n = 0; n < count; ++n) {
        pages.push_back(std::make_unique<OffscreenView>(views));
    }
    return pages;
}

platform::gtk::ScriptGate& WebKitComponent::scriptGate() { return parts_->gate; }

void WebKitComponent::programEnds() {
    parts_->failureNotice.cancel();
    parts_->popups.closeAll();
    parts_->liveViews.clear();
}

}  // namespace csrc::browser::webkit
