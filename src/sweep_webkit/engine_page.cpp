// SPDX-License-Identifier: MIT
#include "sweep_webkit/engine_page.hpp"

namespace csrc::sweep_webkit {

// The callback refers to the filter without copying it, so the filter must outlive its calls.
EnginePage::EnginePage(browser::webkit::WebKitComponent& component, const ResourceFilter& filter)
    : page_{component.createOffscreenPage([&filter](WebKitWebView* view) { filter.applyTo(view); })} {}

}  // namespace csrc::sweep_webkit
