// SPDX-License-Identifier: MIT
#include "desktop/display_loss.hpp"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace csrc::desktop {

struct DisplayLoss::Watch {
    std::function<int()> lost;
    Display* display = nullptr;
    XIOErrorHandler previous = nullptr;
};

namespace {

// Xlib calls this first and then the display's exit handler; the toolkit's
// own handler would end the process here.
int leaveItToTheExitHandler(Display*) { return 0; }

}  // namespace

DisplayLoss::DisplayLoss(std::function<int()> lost) {
    GdkDisplay* const display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) {
        return;
    }
    watch_ = std::make_unique<Watch>(Watch{std::move(lost), gdk_x11_display_get_xdisplay(display), nullptr});
    watch_->previous = XSetIOErrorHandler(&leaveItToTheExitHandler);
    XSetIOErrorExitHandler(
        watch_->display,
        [](Display*, void* data) {
            const int status = static_cast<Watch*>(data)->lost();
            std::fflush(nullptr);
            // The toolkit's state rests on the display: nothing more may run.
            _exit(status);
        },
        watch_.get());
}

DisplayLoss::~DisplayLoss() {
    if (watch_) {
        // Xlib's own again: it reports a broken connection and exits.
        XSetIOErrorExitHandler(watch_->display, nullptr, nullptr);
        XSetIOErrorHandler(watch_->previous);
    }
}

}  // namespace csrc::desktop
