#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Press a button of one running program through the accessibility tree, as a screen
reader's user does: where no input can be sent to the display (a Wayland
compositor without a seat), this is how a test clicks.

Run with the session bus of the program's desktop in DBUS_SESSION_BUS_ADDRESS:
    atspi_press.py --pid PID --window NAME --button NAME
presses the first showing push button named NAME in the program's showing
window (frame, dialog or alert) named NAME; exits 1 when there is none. Like
atspi_probe.py it never asks an object that another process serves.
"""

import argparse
import sys

import pyatspi

WINDOW_ROLES = {"frame", "dialog", "alert"}


def showing(accessible) -> bool:
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def find_button(accessible, name: str, pid: int):
    if accessible.get_process_id() != pid:
        return None
    if accessible.getRoleName() == "push button" and accessible.name == name and showing(accessible):
        return accessible
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        found = child is not None and find_button(child, name, pid)
        if found:
            return found
    return None


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--window", required=True)
    parser.add_argument("--button", required=True)
    args = parser.parse_args()
    pyatspi.setTimeout(5000, 15000)
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.get_process_id() != args.pid:
            continue
        for window in app:
            if (window is not None and window.getRoleName() in WINDOW_ROLES and window.name == args.window
                    and showing(window)):
                button = find_button(window, args.button, args.pid)
                if button is not None:
                    button.queryAction().doAction(0)
                    return 0
    print(f"atspi_press: no showing button {args.button!r} in a window {args.window!r} of process {args.pid}",
          file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
