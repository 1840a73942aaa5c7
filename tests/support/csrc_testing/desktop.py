# SPDX-License-Identifier: MIT
"""The desktop a person meets the Linux program on, and how a test looks at it.

A Desktop is a private X server (Xvfb) with a window manager (openbox), a home
and a private D-Bus session that carries the accessibility bus. Input goes
through the X server (xdotool); what is shown is read back from the X server
(xdotool, xwininfo, xprop) and from the accessibility tree (atspi_probe.py, run
by Debian's Python, which has pyatspi, bound to the desktop's session bus).
"""

from __future__ import annotations

import json
import os
import re
import shutil
import subprocess
import tempfile
from pathlib import Path

from . import timeouts
from .waits import read_line
from .x_display import SCREEN, XDisplay

__all__ = ["Desktop", "SCREEN"]

PROBE = Path(__file__).resolve().parent / "atspi_probe.py"
SYSTEM_PYTHON = "/usr/bin/python3"  # Debian's interpreter: the one with pyatspi


def session_environment(home: Path, runtime: Path, bus_address: str, **display: str) -> dict[str, str]:
    """What every program of a private session sees: its own home, runtime folder
    and session bus, a UTF-8 locale, and the display variables given."""
    keep = ("PATH", "TZ", "LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")
    env = {k: os.environ[k] for k in keep if k in os.environ}
    env.update(
        DBUS_SESSION_BUS_ADDRESS=bus_address,
        HOME=str(home),
        XDG_RUNTIME_DIR=str(runtime),
        XDG_CONFIG_HOME=str(home / ".config"),
        XDG_CACHE_HOME=str(home / ".cache"),
        XDG_DATA_HOME=str(home / ".local/share"),
        LANG="C.UTF-8",
        LC_ALL="C.UTF-8",
        **display,
    )
    return env


class Desktop(XDisplay):
    """A private X display with openbox, a home and a private D-Bus session with AT-SPI."""

    def __init__(self, workdir: Path):
        super().__init__(workdir)
        # Short: sockets are made in it, and a socket path has at most 107 bytes.
        self.runtime = Path(tempfile.mkdtemp(prefix="csrc-run-"))
        os.chmod(self.runtime, 0o700)
        self.bus_address = ""

    @property
    def env(self) -> dict[str, str]:
        """The environment of every program on this desktop."""
        return session_environment(self.home, self.runtime, self.bus_address, DISPLAY=self.display, GDK_BACKEND="x11")

    def start(self) -> "Desktop":
        try:
            return self._start()
        except BaseException:
            self.stop()
            raise

    def _start(self) -> "Desktop":
        self.start_x_server()
        bus = self.spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                         stdout=subprocess.PIPE, env=self.env)
        self.bus_address = read_line(bus.stdout.fileno(), timeouts.DESKTOP_PART, "the session bus address")
        # The first key xdotool sends switches the server's keyboard to its own device, whose key map
        # replaces the core one; a window manager then running reloads its key bindings, and a key sent
        # meanwhile (Alt+F4) reaches the window instead of the binding. Switched now, before there is one.
        self.run(["xdotool", "key", "shift"], check=True)
        self.start_window_manager()
        # Start the accessibility bus now, so that the program finds it at once.
        self.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                  "org.a11y.Bus.GetAddress"], check=True)
        return self

    def stop(self) -> None:
        super().stop()
        shutil.rmtree(self.home, ignore_errors=True)
        shutil.rmtree(self.runtime, ignore_errors=True)

    def run(self, argv: list[str], timeout: float = timeouts.CONTROL,
            check: bool = False) -> subprocess.CompletedProcess:
        """Run a short tool on this desktop and collect its output."""
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=timeout, check=check)

    # --- input ---

    def key(self, *keys: str) -> None:
        self.run(["xdotool", "key", "--delay", "60", *keys], check=True)

    def type_text(self, text: str) -> None:
        self.run(["xdotool", "type", "--delay", "60", text], check=True)

    def point_at(self, x: int, y: int) -> None:
        """Moves the pointer to (x, y) and waits until it is there."""
        here = self.run(["xdotool", "getmouselocation", "--shell"], check=True).stdout.split()
        # --sync waits for the pointer to move: where it is already, it would wait for its timeout.
        if f"X={x}" not in here or f"Y={y}" not in here:
            self.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)

    def click(self, x: int, y: int) -> None:
        self.point_at(x, y)
        self.run(["xdotool", "click", "1"], check=True)

    def wheel(self, x: int, y: int, up: bool, notches: int = 1) -> None:
        """Turns the mouse wheel by `notches` with the pointer at (x, y)."""
        self.point_at(x, y)
        self.run(["xdotool", "click", "--repeat", str(notches), "--delay", "20", "4" if up else "5"], check=True)

    # --- what the X server shows ---

    def windows_of(self, pid: int) -> list[dict]:
        """The named windows of a process: id, title, viewable, absolute geometry."""
        found = self.run(["xdotool", "search", "--pid", str(pid)]).stdout.split()
        windows = []
        for wid in found:
            info = self.run(["xwininfo", "-id", wid]).stdout
            if not info:
                continue  # gone meanwhile
            title = self.run(["xdotool", "getwindowname", wid]).stdout.rstrip("\n")
            if not title:
                continue

            def field(name: str) -> int:
                return int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))

            windows.append({
                "id": int(wid),
                "title": title,
                "viewable": "Map State: IsViewable" in info,
                "x": field("Absolute upper-left X"),
                "y": field("Absolute upper-left Y"),
                "width": field("Width"),
                "height": field("Height"),
            })
        return windows

    def normal_hints(self, wid: int) -> str:
        return self.run(["xprop", "-id", str(wid), "WM_NORMAL_HINTS"]).stdout

    def frame_extents(self, wid: int) -> tuple[int, int, int, int]:
        """The window manager's frame around a window: left, right, top, bottom."""
        out = self.run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"]).stdout
        found = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        assert found, f"no frame extents on window {wid}: {out!r}"
        return tuple(int(v) for v in found.groups())

    def active_window(self) -> int:
        out = self.run(["xdotool", "getactivewindow"]).stdout.strip()
        return int(out) if out.isdigit() else 0

    # --- what the accessibility tree shows ---

    def accessible_tree(self, pid: int) -> dict | None:
        """The program's accessibility tree as nested dicts, None while it is not registered."""
        out = self.run([SYSTEM_PYTHON, str(PROBE), "--pid", str(pid)], timeout=timeouts.PROBE)
        if out.returncode != 0:
            raise RuntimeError(f"accessibility probe failed: {out.stderr.strip()[-2000:]}")
        return json.loads(out.stdout)
