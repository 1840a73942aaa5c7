#pragma once

// A call that the default main context makes once, a given time from now.
// Cancelled when replaced or when this object goes.

#include <glib.h>

#include <cstdint>
#include <functional>

namespace csrc::sweep::webkit {

class TimeoutSource {
public:
    TimeoutSource() = default;
    TimeoutSource(const TimeoutSource&) = delete;
    TimeoutSource& operator=(const TimeoutSource&) = delete;
    ~TimeoutSource() { cancel(); }

    void schedule(std::uint32_t milliseconds, std::function<void()> call);
    void cancel();

private:
    static gboolean dispatch(gpointer self);

    GSource* source_ = nullptr;
    std::function<void()> call_;
};

}  // namespace csrc::sweep::webkit
