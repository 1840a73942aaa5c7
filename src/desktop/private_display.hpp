// SPDX-License-Identifier: MIT
#pragma once

// A virtual X server of the sweep's own, for a run that finds no display at
// all: a timer's run outside any desktop session, say. Xvfb picks a free
// display number itself and lets in only the holder of a cookie that this
// process keeps in a folder of its own; the server ends with this object, or
// with this process.

#include <sys/types.h>

#include <memory>
#include <string>

#include "core/text.hpp"

namespace csrc::desktop {

class PrivateDisplay {
public:
    // Starts Xvfb, found on PATH, and points this process's DISPLAY and
    // XAUTHORITY at it, so that the toolkit and the engine's processes use it.
    // Null, with the reason in failure, when Xvfb is not installed or did not
    // start.
    static std::unique_ptr<PrivateDisplay> start(core::Text& failure);

private:
    struct Started {};

public:
    PrivateDisplay(Started, pid_t server, std::string folder) : server_{server}, folder_{std::move(folder)} {}
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    ~PrivateDisplay();

private:
    const pid_t server_;
    const std::string folder_;
};

// Whether the environment names a display for the toolkit: DISPLAY or
// WAYLAND_DISPLAY, set and not empty.
bool environmentNamesDisplay();

// Whether the display the environment names answers: a Wayland compositor at
// WAYLAND_DISPLAY's socket, or an X server at DISPLAY that lets this process
// in. A session that has ended can leave DISPLAY set with no server behind it.
bool namedDisplayAnswers();

// The variables that name the display, as the messages show them:
// "DISPLAY=:97", or both separated by ", ".
core::Text namedDisplay();

// Unsets DISPLAY and WAYLAND_DISPLAY, before the toolkit starts and before
// any thread could read the environment.
void forgetNamedDisplay();

// What to tell when the toolkit could not be started; privateFailure is why
// no display of its own could be made, empty when none was tried; stale the
// display the environment named that did not answer, empty when none did.
core::Text noDisplayMessage(const core::Text& privateFailure, const core::Text& stale);

// What to tell when the display the environment named did not answer and the
// sweep runs on a display of its own instead.
core::Text staleDisplayMessage(const core::Text& stale);

}  // namespace csrc::desktop
