// SPDX-License-Identifier: MIT
#pragma once

// A call that the thread's default main context makes once, later: when it is
// idle at a given priority, or a given time from now. Cancelled when it is
// replaced or when this object goes.

#include <glib.h>

#include <cstdint>
#include <functional>

namespace csrc::platform::gtk {

class ScheduledCall {
public:
    ScheduledCall() = default;
    ScheduledCall(const ScheduledCall&) = delete;
    ScheduledCall& operator=(const ScheduledCall&) = delete;
    ~ScheduledCall();

    // Each replaces a call still pending.
    void schedule(int priority, std::function<void()> call);
    void scheduleAfter(std::uint32_t milliseconds, std::function<void()> call);
    void cancel();
    bool pending() const { return source_ != nullptr; }

private:
    void attach(GSource* source, std::function<void()> call);
    static gboolean dispatch(gpointer self);

    GSource* source_ = nullptr;
    std::function<void()> call_;
};

}  // namespace csrc::platform::gtk
