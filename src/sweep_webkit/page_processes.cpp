// SPDX-License-Identifier: MIT
#include "sweep_webkit/page_processes.hpp"

#include <glib.h>

namespace csrc::sweep_webkit {

void keepPageProcessesSmall() {
    // The engine's web processes inherit the environment, and its script
    // engine reads its options from JSC_ variables there.
    g_setenv("JSC_useJIT", "false", FALSE);
}

}  // namespace csrc::sweep_webkit
