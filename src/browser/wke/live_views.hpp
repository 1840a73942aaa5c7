// SPDX-License-Identifier: MIT
#pragma once

// The engine views that exist now, by handle, so that a script is never run
// on a view that is gone: the handle is the view's pointer, and the engine
// would follow a stale one.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "browser/wke/engine_api.hpp"
#include "core/browser_component.hpp"

namespace csrc::browser::wke {

static_assert(sizeof(EngineView) <= sizeof(core::ViewHandle), "a view handle holds the engine's 32-bit view pointer");

inline core::ViewHandle handleOf(EngineView view) {
    return static_cast<core::ViewHandle>(reinterpret_cast<std::uintptr_t>(view));
}

class LiveViews {
public:
    void add(EngineView view) { views_.push_back(view); }
    // False when the view was not listed (it has been destroyed already).
    bool remove(EngineView view) { return std::erase(views_, view) > 0; }

    // Null for 0 and for a handle of no live view.
    EngineView find(core::ViewHandle handle) const {
        const auto found = std::ranges::find_if(views_, [handle](EngineView v) { return handleOf(v) == handle; });
        return (handle == 0 || found == views_.end()) ? nullptr : *found;
    }

    const std::vector<EngineView>& all() const { return views_; }

private:
    std::vector<EngineView> views_;
};

}  // namespace csrc::browser::wke
