// SPDX-License-Identifier: MIT
#include "browser/wke/wke_component.hpp"

#include <utility>

#include "browser/wke/address_origin.hpp"
#include "browser/wke/wke_script_runner.hpp"
#include "platform/win32/program_folder.hpp"

namespace csrc::browser::wke {

// Ties the browser pieces to one engine library and one list of live views. The library is loaded
// at the first control, not before, so a script runner made earlier finds no engine until then.
// Destruction runs the same view cleanup as the program's end.
WkeComponent::WkeComponent(EngineLibrary::Report report) : report_{std::move(report)} {}

WkeComponent::~WkeComponent() { programEnds(); }

std::unique_ptr<core::ScriptRunner> WkeComponent::createScriptRunner() {
    // EngineAccess is a private base, so the cast must be made here. The runner keeps references:
    // this component must outlive it.
    return std::make_unique<WkeScriptRunner>(static_cast<const EngineAccess&>(*this), views_);
}

std::optional<core::Origin> WkeComponent::originOf(const core::Text& address) const { return originOfAddress(address); }

std::unique_ptr<WkeBrowserControl> WkeComponent::createControl(HWND host, const core::Text& initialAddress) {
    if (!loadAttempted_) {
        // Set before loading, so a failed load is neither retried nor reported again by later
        // controls.
        loadAttempted_ = true;
        library_ = EngineLibrary::load(platform::win32::programFolder(), report_);
        if (library_ && library_->functions().initializeEx) {
            library_->functions().initializeEx(nullptr);  // the engine's defaults
        }
    }
    return std::make_unique<WkeBrowserControl>(engine(), views_, host, initialAddress);
}

void WkeComponent::programEnds() {
    const EngineFunctions* const functions = engine();
    // Copied first: destroying a view takes it off the list.
    const std::vector<EngineView> remaining = views_.all();
    // Views of controls that are still there; normally none is left.
    for (const EngineView view : remaining) {
        // Off the list even without a destroy function, so a second call finds nothing left.
        views_.remove(view);
        if (functions != nullptr && functions->destroyWebWindow) {
            functions->destroyWebWindow(view);
        }
    }
}

const EngineFunctions* WkeComponent::engine() const { return library_ ? &library_->functions() : nullptr; }

}  // namespace csrc::browser::wke
