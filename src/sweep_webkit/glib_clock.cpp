// SPDX-License-Identifier: MIT
#include "sweep_webkit/glib_clock.hpp"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/gtk/glib_ownership.hpp"

namespace csrc::sweep_webkit {

void GlibClock::after(std::int32_t milliseconds, std::function<void()> call) {
    // The empty entry goes into the list first so that the closure can carry its own position; a
    // list's iterators stay valid while other entries come and go. A negative delay counts as 0.
    const auto place = pending_.insert(pending_.end(), std::make_unique<platform::gtk::ScheduledCall>());
    (*place)->scheduleAfter(static_cast<std::uint32_t>(std::max(milliseconds, 0)),
                            [this, place, call = std::move(call)] {
                                // The source has handed this call over; it may go now.
                                const std::function<void()> made = call;
                                // Erasing destroys the scheduled call, so the function runs from
                                // the local copy, and with its entry already gone it can call
                                // after() again.
                                pending_.erase(place);
                                made();
                            });
}

// Monotonic microseconds become seconds, 2500000 giving 2.5; only differences mean anything, and
// changes to the wall clock do not affect them.
double GlibClock::seconds() const { return static_cast<double>(g_get_monotonic_time()) / 1e6; }

core::Text GlibClock::localTimestamp() const {
    struct DateTimeUnref {
        void operator()(GDateTime* time) const { g_date_time_unref(time); }
    };
    const std::unique_ptr<GDateTime, DateTimeUnref> now{g_date_time_new_now_local()};
    // Whole seconds, and the offset as +08:00, never the zone's name.
    const platform::gtk::CharPtr text{g_date_time_format(now.get(), "%Y-%m-%dT%H:%M:%S%:z")};
    return text ? core::Text{text.get()} : core::Text{};
}

}  // namespace csrc::sweep_webkit
