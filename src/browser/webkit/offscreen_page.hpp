// SPDX-License-Identifier: MIT
#pragma once

// A page of the engine in a window that is never shown on the screen: laid
// out at the size of the window's browser control, driven by the engine's
// signals and timeouts only. Every answer comes later, from the main loop,
// never from inside the call that asked for it.

#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>

#include "core/browser_component.hpp"
#include "core/text.hpp"

namespace csrc::browser::webkit {

class OffscreenPage {
public:
    // Prepares each view the page makes, before it loads anything.
    using ViewSetup = std::function<void(WebKitWebView* view)>;

    virtual ~OffscreenPage() = default;

    // Starts loading the address, each load in a view and a web process of
    // its own: what a page left behind (its scripts' heap, the engine's
    // caches) goes with its process. `finished` is called once when the
    // engine has finished the page or given up on it; a later load replaces
    // the pending one, whose call is then never made.
    virtual void load(const core::Text& address, std::function<void()> finished) = 0;

    // Another load is coming, of this page or of one made together with it:
    // makes a view ready for it now and starts its web process on an empty
    // page, so that the load does not wait for the process to start. The
    // next load of any of these pages takes it; the pages shown stay.
    virtual void prepareNextLoad() = 0;

    // What the engine could tell of the page last loaded.
    virtual core::PageLoadReport loadReport() const = 0;

    // The address of the page shown now, after any redirect; empty when the
    // view shows no page.
    virtual core::Text shownAddress() const = 0;

    // Runs code in the page as the script runner does and hands over its
    // answer once: the page's (a promise's once it has settled), or once the
    // limit has passed, none (answered false, the page's process ended).
    virtual void runScript(const core::Text& code, std::chrono::milliseconds answerLimit,
                           std::function<void(core::ScriptResult)> answered) = 0;
};

}  // namespace csrc::browser::webkit
