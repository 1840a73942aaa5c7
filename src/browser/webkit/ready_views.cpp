// SPDX-License-Identifier: MIT
#include "browser/webkit/ready_views.hpp"

#include <utility>

#include "core/main_window_description.hpp"

namespace csrc::browser::webkit {

namespace {

// The page is laid out at the size of the window's browser control.
const core::ControlDescription& browserControlDescription() {
    for (const core::ControlDescription& control : core::mainWindowDescription.controlsInStackingOrder) {
        if (control.kind == core::ControlKind::browser) {
            return control;
        }
    }
    return core::mainWindowDescription.controlsInStackingOrder.back();
}

}  // namespace

ReadyViews::ReadyViews(LiveViews& registry, PopupWindows& popups, OffscreenPage::ViewSetup setup)
    : registry_{registry}, popups_{popups}, setup_{std::move(setup)} {}

std::unique_ptr<WindowedView> ReadyViews::make() const {
    auto made = std::make_unique<WindowedView>();
    made->window.reset(gtk_offscreen_window_new());
    made->control = std::make_unique<WebKitBrowserControl>(registry_, popups_, core::Text{}, [windowed = made.get()] {
        if (windowed->engineFailed) {
            windowed->engineFailed();
        }
    });
    GtkWidget* const view = made->control->widget();
    if (view == nullptr) {
        return made;
    }
    if (setup_) {
        setup_(WEBKIT_WEB_VIEW(view));
    }
    const core::ControlDescription& size = browserControlDescription();
    gtk_widget_set_size_request(view, size.width, size.height);
    gtk_container_add(GTK_CONTAINER(made->window.get()), view);
    // Realised off the screen: the page lays out and runs as in a shown
    // window, and nothing appears on the desktop.
    gtk_widget_show_all(made->window.get());
    return made;
}

std::unique_ptr<WindowedView> ReadyViews::take() {
    std::unique_ptr<WindowedView> ready = std::move(ready_);
    // A view whose process could not start is dropped: a new one tries again.
    return ready && ready->control->widget() != nullptr ? std::move(ready) : make();
}

void ReadyViews::prepare() {
    if (!ready_) {
        ready_ = make();
        ready_->control->startProcess();
    }
}

}  // namespace csrc::browser::webkit
