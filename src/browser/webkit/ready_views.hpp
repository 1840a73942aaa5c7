// SPDX-License-Identifier: MIT
#pragma once

// The views of the offscreen pages made together, each in a window of its
// own that is never shown, and one of them made ready ahead when asked: its
// web process started on an empty page, so that the load that takes it does
// not wait for the process to start. One for all the pages is enough, as
// their loads start apart, and it costs a process that is nearly all its
// libraries; a view for each page would cost one each.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

#include "browser/webkit/live_views.hpp"
#include "browser/webkit/offscreen_page.hpp"
#include "browser/webkit/popup_windows.hpp"
#include "browser/webkit/webkit_browser_control.hpp"

namespace csrc::browser::webkit {

// A browser control's view in a window of its own, laid out at the size of
// the window's browser control.
struct WindowedView {
    struct WindowDestroy {
        void operator()(GtkWidget* window) const { gtk_widget_destroy(window); }
    };
    std::unique_ptr<GtkWidget, WindowDestroy> window;
    std::unique_ptr<WebKitBrowserControl> control;
    // Told when the engine cannot show pages at all: the page that took the
    // view sets it; a view nobody has taken tells nobody.
    std::function<void()> engineFailed;
};

class ReadyViews {
public:
    // The registry and the popups are the component's, shared by its views.
    ReadyViews(LiveViews& registry, PopupWindows& popups, OffscreenPage::ViewSetup setup);
    ReadyViews(const ReadyViews&) = delete;
    ReadyViews& operator=(const ReadyViews&) = delete;

    // The view made ready, or a new one when there is none or its engine
    // has failed.
    std::unique_ptr<WindowedView> take();
    // Makes a view ready, unless one is.
    void prepare();

private:
    std::unique_ptr<WindowedView> make() const;

    LiveViews& registry_;
    PopupWindows& popups_;
    const OffscreenPage::ViewSetup setup_;
    std::unique_ptr<WindowedView> ready_;
};

}  // namespace csrc::browser::webkit
