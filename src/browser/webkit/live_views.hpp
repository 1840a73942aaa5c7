// SPDX-License-Identifier: MIT
#pragma once

// The live views of the component under their handles, so that a script is
// run only on a view that still exists.

#include <webkit2/webkit2.h>

#include <map>

#include "core/browser_component.hpp"

namespace csrc::browser::webkit {

class LiveViews {
public:
    // A fresh non-zero handle, never one that is in use.
    core::ViewHandle add(WebKitWebView* view);
    void remove(core::ViewHandle handle);
    // Null for 0 and for a handle that is not (or no longer) listed.
    WebKitWebView* find(core::ViewHandle handle) const;
    void clear() { views_.clear(); }

private:
    std::map<core::ViewHandle, WebKitWebView*> views_;
    core::ViewHandle lastHandle_ = 0;
};

}  // namespace csrc::browser::webkit
