// SPDX-License-Identifier: MIT
#pragma once

// The sweep's clock over the default main context.

#include <list>
#include <memory>

#include "platform/gtk/scheduled_call.hpp"
#include "sweep/sweep_page.hpp"

namespace csrc::sweep_webkit {

class GlibClock final : public sweep::SweepClock {
public:
    GlibClock() = default;
    GlibClock(const GlibClock&) = delete;
    GlibClock& operator=(const GlibClock&) = delete;

    void after(std::int32_t milliseconds, std::function<void()> call) override;
    double seconds() const override;
    core::Text localTimestamp() const override;

private:
    // Calls not yet made; each forgets itself when made. Those left are
    // cancelled with the clock.
    std::list<std::unique_ptr<platform::gtk::ScheduledCall>> pending_;
};

}  // namespace csrc::sweep_webkit
