// SPDX-License-Identifier: MIT
#pragma once

// The end of a sweep whose display goes away under it, as when the user logs
// out while a timer's run is under way. The toolkit cannot go on without its
// display and would end the process with status 1, which reads as "an update
// today"; instead the sweep is told, reports what it has, and the process
// ends with the status it names.

#include <functional>
#include <memory>

namespace csrc::desktop {

class DisplayLoss {
public:
    // lost is called once, when the connection to the display breaks, and
    // returns the exit status; the process ends right after it, without
    // returning to the toolkit. Only an X11 display is watched.
    explicit DisplayLoss(std::function<int()> lost);
    DisplayLoss(const DisplayLoss&) = delete;
    DisplayLoss& operator=(const DisplayLoss&) = delete;
    ~DisplayLoss();

private:
    struct Watch;  // Xlib's part, kept out of this header
    std::unique_ptr<Watch> watch_;
};

}  // namespace csrc::desktop
