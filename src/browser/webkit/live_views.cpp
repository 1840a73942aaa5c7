// SPDX-License-Identifier: MIT
#include "browser/webkit/live_views.hpp"

namespace csrc::browser::webkit {

// Maps handles to bare view pointers without taking a reference, so a view must be removed before
// it is destroyed, or find would hand out a dangling pointer.
core::ViewHandle LiveViews::add(WebKitWebView* view) {
    do {
        ++lastHandle_;  // wraps; 0 and handles in use are skipped
    } while (lastHandle_ == 0 || views_.contains(lastHandle_));
    views_.emplace(lastHandle_, view);
    return lastHandle_;
}

void LiveViews::remove(core::ViewHandle handle) { views_.erase(handle); }

WebKitWebView* LiveViews::find(core::ViewHandle handle) const {
    const auto found = views_.find(handle);
    return found == views_.end() ? nullptr : found->second;
}

}  // namespace csrc::browser::webkit
