// SPDX-License-Identifier: MIT
#include "monitor/wait.hpp"

namespace csrc::monitor {

void waitProcessingEvents(core::WindowLayer& layer, std::int32_t milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    const auto limit = static_cast<std::uint32_t>(milliseconds);
    const std::uint32_t start = layer.tickCount();
    // Unsigned differences, so a wrap of the tick count neither ends nor
    // prolongs the wait.
    const auto elapsed = [&] { return static_cast<std::uint32_t>(layer.tickCount() - start); };
    for (;;) {
        layer.dispatchPendingEvents();
        layer.dispatchPendingEvents();
        if (elapsed() > limit || !layer.mainWindowExists()) {
            return;
        }
        layer.dispatchPendingEvents();
        layer.dispatchPendingEvents();
        const std::uint32_t now = elapsed();
        if (now <= limit) {
            layer.waitForEvents(limit - now + 1);
        }
    }
}

}  // namespace csrc::monitor
