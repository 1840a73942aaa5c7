# SPDX-License-Identifier: MIT
"""The Wayland desktop a person meets the Linux program on (Debian 12's GNOME session
is one), without a screen: weston's headless compositor, a home and a private D-Bus
session with the accessibility bus. The program gets WAYLAND_DISPLAY and no X
display at all.

weston runs with --debug, which lets its screenshooter take the screen. It has
no seat, so no input can be sent to it: a test presses buttons through the
accessibility tree (atspi_press.py), and reads the window back from that tree
(atspi_probe.py) and from screenshots.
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
from .desktop import PROBE, SYSTEM_PYTHON, session_environment
from .processes import end_processes
from .waits import read_line, wait_until

PRESS = Path(__file__).resolve().parent / "atspi_press.py"
SCREEN = (1920, 1080)
SOCKET = "wayland-csrc"


class WaylandDesktop:
    def __init__(self, workdir: Path):
        self.workdir = Path(workdir)
        self.workdir.mkdir(parents=True, exist_ok=True)
        self.home = Path(tempfile.mkdtemp(prefix="home-", dir=self.workdir))
        # Short: the compositor's and the bus's sockets are made in it.
        self.runtime = Path(tempfile.mkdtemp(prefix="csrc-wl-"))
        os.chmod(self.runtime, 0o700)
        self.bus_address = ""
        self._procs: list[subprocess.Popen] = []
        self._shots = 0

    @property
    def protocol_log(self) -> Path:
        return self.workdir / "protocol.log"

    def app_ids(self) -> list[str]:
        """The application ids that clients have given their windows, from the protocol log."""
        try:
            log = self.protocol_log.read_text(errors="replace")
        except OSError:
            return []
        return re.findall(r'xdg_toplevel@\d+\.set_app_id\("([^"]*)"\)', log)

    @property
    def env(self) -> dict[str, str]:
        """The environment of every program on this desktop."""
        return session_environment(self.home, self.runtime, self.bus_address, WAYLAND_DISPLAY=SOCKET,
                                   GDK_BACKEND="wayland")

    def _spawn(self, name: str, argv: list[str], **kw) -> subprocess.Popen:
        kw.setdefault("stdout", open(self.workdir / f"{name}.log", "ab"))
        kw.setdefault("stderr", subprocess.STDOUT)
        proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, start_new_session=True, env=self.env, **kw)
        self._procs.append(proc)
        return proc

    def start(self) -> "WaylandDesktop":
        try:
            return self._start()
        except BaseException:
            self.stop()
            raise

    def _start(self) -> "WaylandDesktop":
        weston = self._spawn("weston", ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                                        f"--socket={SOCKET}", f"--width={SCREEN[0]}", f"--height={SCREEN[1]}",
                                        "--idle-time=0"])
        wait_until(lambda: (self.runtime / SOCKET).exists() or weston.poll() is not None, timeouts.DESKTOP_PART,
                   "weston's socket")
        if weston.poll() is not None:
            raise RuntimeError(f"weston ended with {weston.returncode}: {(self.workdir / 'weston.log').read_text()}")
        # What every client asks of the compositor, for what the shell is told of a window.
        self._spawn("protocol", ["weston-debug", "-o", str(self.protocol_log), "proto"])
        bus = self._spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                          stdout=subprocess.PIPE, stderr=open(self.workdir / "dbus.log", "ab"))
        self.bus_address = read_line(bus.stdout.fileno(), timeouts.DESKTOP_PART, "the session bus address")
        # The accessibility bus now, so that the program finds it at once.
        self.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                  "org.a11y.Bus.GetAddress"], check=True)
        return self

    def stop(self) -> None:
        end_processes(self._procs)
        shutil.rmtree(self.home, ignore_errors=True)
        shutil.rmtree(self.runtime, ignore_errors=True)

    def run(self, argv: list[str], timeout: float = timeouts.CONTROL, check: bool = False,
            cwd: Path | None = None) -> subprocess.CompletedProcess:
        """Run a short tool on this desktop and collect its output."""
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=timeout, check=check,
                              cwd=cwd)

    def accessible_tree(self, pid: int) -> dict | None:
        """The program's accessibility tree as nested dicts, None while it is not registered."""
        out = self.run([SYSTEM_PYTHON, str(PROBE), "--pid", str(pid)], timeout=timeouts.PROBE)
        if out.returncode != 0:
            raise RuntimeError(f"accessibility probe failed: {out.stderr.strip()[-2000:]}")
        return json.loads(out.stdout)

    def press(self, pid: int, window: str, button: str) -> None:
        """Press the button named `button` in the program's window named `window`."""
        out = self.run([SYSTEM_PYTHON, str(PRESS), "--pid", str(pid), "--window", window, "--button", button],
                       timeout=timeouts.PROBE)
        assert out.returncode == 0, out.stderr.strip()

    def screenshot(self, path: Path) -> bool:
        """The whole output as a PNG file, from weston's screenshooter; False when it could not be taken."""
        self._shots += 1
        folder = self.workdir / f"shot-{self._shots}"
        folder.mkdir()
        try:
            done = self.run(["weston-screenshooter"], timeout=timeouts.PROBE, cwd=folder)
        except subprocess.TimeoutExpired:
            return False
        taken = sorted(folder.glob("*.png"))
        if done.returncode != 0 or not taken:
            return False
        shutil.move(taken[-1], path)
        folder.rmdir()
        return True
