// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "core/window_layer.hpp"

namespace csrc::monitor {

// Waits more than the given milliseconds while window events go on being
// dispatched, so handlers nest inside. 0 or less returns at once without
// dispatching. A quit request is left for the main loop. Once MainWindow is
// gone the wait ends early: nothing could use the rest of it.
void waitProcessingEvents(core::WindowLayer& layer, std::int32_t milliseconds);

}  // namespace csrc::monitor
