# SPDX-License-Identifier: MIT
"""A private X display: an X server (Xvfb) with a window manager (openbox), input through
xdotool, and a screenshot of it. The base of the GTK desktop and of the Wine desktop."""

from __future__ import annotations

import os
import subprocess
import tempfile
from pathlib import Path

from . import timeouts
from .processes import end_processes
from .waits import read_line, wait_until

SCREEN = (1920, 1080)


class XDisplay:
    """Xvfb and openbox, started in `workdir`; every helper's output goes to a log there."""

    def __init__(self, workdir: Path):
        self.workdir = Path(workdir)
        self.workdir.mkdir(parents=True, exist_ok=True)
        self.home = Path(tempfile.mkdtemp(prefix="home-", dir=self.workdir))
        self.display = ""
        self._procs: list[subprocess.Popen] = []

    @property
    def env(self) -> dict[str, str]:
        env = {k: os.environ[k] for k in ("PATH", "TZ") if k in os.environ}
        env.update(DISPLAY=self.display, HOME=str(self.home), LANG="C.UTF-8", LC_ALL="C.UTF-8")
        return env

    def log_file(self, name: str):
        return open(self.workdir / f"{name}.log", "ab")

    def spawn(self, name: str, argv: list[str], **kw) -> subprocess.Popen:
        """Start a helper of this desktop in its own session; it is ended with the desktop."""
        kw.setdefault("stdout", self.log_file(name))
        kw.setdefault("stderr", subprocess.STDOUT if kw["stdout"] is not subprocess.PIPE else self.log_file(name))
        proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, start_new_session=True, **kw)
        self._procs.append(proc)
        return proc

    def start_x_server(self) -> None:
        read_fd, write_fd = os.pipe()
        try:
            self.spawn("xvfb", ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
                       pass_fds=(write_fd,))
            os.close(write_fd)
            write_fd = -1
            self.display = ":" + read_line(read_fd, timeouts.DESKTOP_PART, "the X server's display number")
        finally:
            os.close(read_fd)
            if write_fd >= 0:
                os.close(write_fd)

    def start_window_manager(self) -> None:
        self.spawn("openbox", ["openbox", "--sm-disable"], env=self.env)

        def managed() -> bool:
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, capture_output=True,
                                 text=True, timeout=timeouts.SHORT)
            return "window id #" in out.stdout

        wait_until(managed, timeouts.DESKTOP_PART, "the window manager")

    def kill_x_server(self) -> None:
        """End the X server at once, as when the user's session ends under a program."""
        for proc in self._procs:
            if proc.args and proc.args[0] == "Xvfb":
                proc.kill()
                proc.wait(timeout=timeouts.SHORT)

    def stop(self) -> None:
        end_processes(self._procs)

    def screenshot(self, path: Path) -> bool:
        """The whole screen as a PNG file; False when it could not be taken."""
        try:
            done = subprocess.run(["import", "-window", "root", str(path)], env=self.env, capture_output=True,
                                  timeout=timeouts.PROBE)
        except subprocess.TimeoutExpired:
            return False
        return done.returncode == 0 and Path(path).is_file()
