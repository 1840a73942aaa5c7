#pragma once

// A call that the thread's default main context makes once, later, at a given
// priority. Cancelled when it is replaced or when this object goes.

#include <glib.h>

#include <functional>

namespace csrc::gtk {

class ScheduledCall {
public:
    ScheduledCall() = default;
    ScheduledCall(const ScheduledCall&) = delete;
    ScheduledCall& operator=(const ScheduledCall&) = delete;
    ~ScheduledCall();

    // Replaces a call still pending.
    void schedule(int priority, std::function<void()> call);
    void cancel();
    bool pending() const { return source_ != nullptr; }

private:
    static gboolean dispatch(gpointer self);

    GSource* source_ = nullptr;
    std::function<void()> call_;
};

}  // namespace csrc::gtk
