// SPDX-License-Identifier: MIT
#pragma once

// The routines to call when the program ends: in registration order, each
// listed once, each called once.

#include <algorithm>
#include <utility>
#include <vector>

#include "core/window_layer.hpp"

namespace csrc::core {

class ExitRoutineList {
public:
    void add(ExitRoutine routine) {
        const bool listed =
            std::any_of(routines_.begin(), routines_.end(), [&](const ExitRoutine& r) { return r.id == routine.id; });
        if (!listed) routines_.push_back(std::move(routine));
    }

    void runAll() {
        // Taken out first, so a routine that registers again runs no further.
        const std::vector<ExitRoutine> routines = std::exchange(routines_, {});
        for (const ExitRoutine& routine : routines) {
            if (routine.run) routine.run();
        }
    }

private:
    std::vector<ExitRoutine> routines_;
};

}  // namespace csrc::core
