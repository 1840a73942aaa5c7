// SPDX-License-Identifier: MIT
#include "browser/wke/wke_browser_control.hpp"

namespace csrc::browser::wke {

namespace {

// What an empty address shows: a blank page.
constexpr const char* blankPage = " ";

}  // namespace

WkeBrowserControl::WkeBrowserControl(const EngineFunctions* engine, LiveViews& views, HWND host,
                                     const core::Text& initialAddress)
    : engine_{engine}, views_{views} {
    if (engine_ == nullptr || engine_->createWebWindow == nullptr) {
        return;
    }
    RECT area{};
    GetClientRect(host, &area);
    view_ = engine_->createWebWindow(childControlViewType, host, 0, 0, area.right - area.left, area.bottom - area.top);
    if (view_ == nullptr) {
        return;
    }
    views_.add(view_);
    if (engine_->showWindow) {
        engine_->showWindow(view_, true);
    }
    if (!initialAddress.empty()) {
        writeAddress(initialAddress);
    }
    if (engine_->setNavigationToNewWindowEnable) {
        engine_->setNavigationToNewWindowEnable(view_, newWindowNavigation_);
    }
}

WkeBrowserControl::~WkeBrowserControl() { destroyView(); }

void WkeBrowserControl::writeAddress(const core::Text& address) {
    if (view_ == nullptr) {
        return;
    }
    address_ = address;
    // Texts are UTF-8 already, as the engine takes them.
    if (!address.empty()) {
        if (engine_->loadUrl) engine_->loadUrl(view_, address.c_str());
    } else if (engine_->loadHtml) {
        engine_->loadHtml(view_, blankPage);
    }
}

bool WkeBrowserControl::isLoadingCompleted() const {
    if (view_ == nullptr) {
        return false;
    }
    // A library that cannot tell must not hold the program in a poll that
    // never ends: the page then counts as loaded.
    return engine_->isLoadingCompleted == nullptr || engine_->isLoadingCompleted(view_);
}

core::PageLoadReport WkeBrowserControl::loadReport() const {
    core::PageLoadReport report;
    if (view_ != nullptr && engine_->isLoadingFailed != nullptr && engine_->isLoadingFailed(view_)) {
        report.failure = core::PageLoadReport::Failure::connection;
    }
    return report;
}

core::Text WkeBrowserControl::currentAddress() const { return view_ != nullptr ? address_ : core::Text{}; }

bool WkeBrowserControl::setNewWindowNavigation(std::optional<bool> enable) {
    if (view_ == nullptr) {
        return false;
    }
    if (enable.has_value()) {
        newWindowNavigation_ = *enable;
        if (engine_->setNavigationToNewWindowEnable) {
            engine_->setNavigationToNewWindowEnable(view_, newWindowNavigation_);
        }
    }
    return newWindowNavigation_;
}

void WkeBrowserControl::destroyView() {
    if (view_ == nullptr) {
        return;
    }
    // The component destroys what is left when the program ends; a view it
    // has destroyed is not destroyed twice.
    if (views_.remove(view_) && engine_->destroyWebWindow) {
        engine_->destroyWebWindow(view_);
    }
    view_ = nullptr;
    address_.clear();
}

}  // namespace csrc::browser::wke
