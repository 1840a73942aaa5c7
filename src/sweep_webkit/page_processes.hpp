// SPDX-License-Identifier: MIT
#pragma once

// How the sweep's web processes are started: several run at once, each for
// one check of a small list page, so they are kept small.

namespace csrc::sweep_webkit {

// Before the first page loads: the pages' scripts run in the engine's
// interpreter, without its JIT compilers, whose code and data cost each web
// process several MiB; a list page's scripts take milliseconds either way.
// A value the user has set in the environment is kept.
void keepPageProcessesSmall();

}  // namespace csrc::sweep_webkit
