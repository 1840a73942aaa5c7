# SPDX-License-Identifier: MIT
"""The bounds of every wait of the tests, the benchmark and the scripts, in seconds.

Each is generous: a wait ends at its event, so a long bound costs nothing
when the program works, and a sanitized build on a busy machine stays inside it.
"""

# The program's first window: the engine's first start, the head office's
# page, its cleaning, the settle delay and the check.
START = 90
# A region picked: its page loaded, cleaned, the settle delay and the check.
CHECK = 60
# The program ending after its window was closed.
EXIT = 30
# A control or a list of the window appearing, an alert closing.
CONTROL = 20
# A window activated, a short tool of the desktop answering.
SHORT = 10
# A helper of the desktop starting: the X server, the bus, the window manager.
DESKTOP_PART = 20
# One read of the accessibility tree.
PROBE = 30
# Grace of a process asked to end before it is killed.
END_GRACE = 3
# A new Wine prefix.
WINE_PREFIX = 180
