#include "sweep_webkit/glib_clock.hpp"

#include <glib.h>

#include <algorithm>
#include <utility>

namespace csrc::sweep::webkit {

void GlibClock::after(std::int32_t milliseconds, std::function<void()> call) {
    const auto place = pending_.insert(pending_.end(), std::make_unique<gtk::ScheduledCall>());
    (*place)->scheduleAfter(static_cast<std::uint32_t>(std::max(milliseconds, 0)),
                            [this, place, call = std::move(call)] {
                                // The source has handed this call over; it may go now.
                                const std::function<void()> made = call;
                                pending_.erase(place);
                                made();
                            });
}

double GlibClock::seconds() const { return static_cast<double>(g_get_monotonic_time()) / 1e6; }

}  // namespace csrc::sweep::webkit
