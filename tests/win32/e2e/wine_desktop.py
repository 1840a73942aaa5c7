"""The Windows desktop a person meets the program on, under Wine, and how a test looks at it.

A WineDesktop is a private X server (Xvfb) with a window manager (openbox) and
a fresh Wine prefix, made for one test session. A WinApp is the real program,
copied with the engine library of the test's choice into a folder of its own
and started in that prefix. Input goes through the X server (xdotool); what is
shown is read back from the X server (window titles, mapping, geometry) and
from the window probe, a small Windows program of the tests that reads the
desktop's windows in the same prefix (Wine offers no accessibility tree).
Every wait is bounded; everything started is ended, the prefix's wineserver
included.
"""

from __future__ import annotations

import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

SCREEN = (1920, 1080)
MAIN_CLASS = "CsrcMonitorMainWindow"
VIEW_CLASS = "StandInEngineView"
DIALOG_CLASS = "#32770"


class Timeout(AssertionError):
    pass


def wait_until(condition, timeout: float, what: str, interval: float = 0.25):
    """Poll condition() until it gives a true value, which is returned; fail after `timeout` s."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def windows_path(path: Path) -> str:
    """The path as the program sees it: Wine's drive Z: is the Unix root."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def _end(proc: subprocess.Popen | None, grace: float = 5.0) -> None:
    if proc is None or proc.poll() is not None:
        return
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(proc.pid, sig)
        except (ProcessLookupError, PermissionError):
            return
        try:
            proc.wait(timeout=grace)
            return
        except subprocess.TimeoutExpired:
            continue


def _read_display(fd: int, timeout: float) -> str:
    import select

    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Timeout("the X server did not tell its display number")
        chunk = os.read(fd, 64)
        if not chunk:
            raise RuntimeError("the X server ended at start")
        data += chunk
    return ":" + data.decode().strip()


@dataclass
class Window:
    """One window as the probe read it."""

    raw: dict

    @property
    def text(self) -> str:
        return self.raw["text"]

    @property
    def visible(self) -> bool:
        return self.raw["visible"]

    @property
    def rect(self) -> tuple[int, int, int, int]:
        r = self.raw["rect"]
        return r["left"], r["top"], r["right"], r["bottom"]

    @property
    def focus(self) -> list[str] | None:
        return self.raw.get("focus")

    def children(self, cls: str | None = None) -> list["Window"]:
        return [Window(c) for c in self.raw.get("children", []) if cls is None or c["class"] == cls]

    def child(self, cls: str) -> "Window":
        found = self.children(cls)
        assert found, f"no {cls} in {self.raw['class']}"
        return found[0]

    @property
    def centre(self) -> tuple[int, int]:
        left, top, right, bottom = self.rect
        return (left + right) // 2, (top + bottom) // 2


class WineDesktop:
    """A private X display with openbox and a fresh Wine prefix."""

    def __init__(self, workdir: Path, probe: Path):
        self.workdir = Path(workdir)
        self.workdir.mkdir(parents=True, exist_ok=True)
        self.prefix = Path(tempfile.mkdtemp(prefix="prefix-", dir=self.workdir))
        self.home = Path(tempfile.mkdtemp(prefix="home-", dir=self.workdir))
        self.probe_exe = probe
        self.display = ""
        self._procs: list[subprocess.Popen] = []

    @property
    def env(self) -> dict[str, str]:
        env = {k: os.environ[k] for k in ("PATH", "TZ") if k in os.environ}
        env.update(
            DISPLAY=self.display,
            HOME=str(self.home),
            WINEPREFIX=str(self.prefix),
            WINEARCH="win32",
            WINEDEBUG="-all",
            WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d",
            LANG="C.UTF-8",
            LC_ALL="C.UTF-8",
        )
        return env

    def _log(self, name: str):
        return open(self.workdir / f"{name}.log", "ab")

    def _spawn(self, name: str, argv: list[str], **kw) -> subprocess.Popen:
        proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=kw.pop("stdout", self._log(name)),
                                stderr=subprocess.STDOUT, start_new_session=True, **kw)
        self._procs.append(proc)
        return proc

    def run(self, argv: list[str], timeout: float, what: str) -> subprocess.CompletedProcess:
        """Runs a command to its end. Its output goes through files, not pipes: Wine's
        helper processes inherit a pipe and would hold it open for ever."""
        with tempfile.TemporaryFile(dir=self.workdir) as out, tempfile.TemporaryFile(dir=self.workdir) as err:
            proc = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                    start_new_session=True)
            try:
                code = proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired as error:
                _end(proc)
                raise Timeout(f"timed out after {timeout:.0f} s: {what}") from error
            out.seek(0)
            err.seek(0)
            return subprocess.CompletedProcess(argv, code, out.read(), err.read())

    def start(self) -> "WineDesktop":
        try:
            read_fd, write_fd = os.pipe()
            try:
                self._spawn("xvfb", ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                     f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
                            pass_fds=(write_fd,))
                os.close(write_fd)
                self.display = _read_display(read_fd, 20)
            finally:
                os.close(read_fd)
            self._spawn("openbox", ["openbox", "--sm-disable"], env=self.env)
            wait_until(lambda: self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], 10,
                                        "xprop").stdout.count(b"window id") > 0, 20, "openbox")
            # The wineserver stays up for the session, so each program starts fast.
            self._spawn("wineserver", ["wineserver", "--persistent", "--foreground"], env=self.env)
            self.run(["wineboot", "--init"], 180, "the new Wine prefix")
            # Chinese text: the font the system's dialogs ask for, by a face that is here.
            self.run(["wine", "reg", "add", r"HKCU\Software\Wine\Fonts\Replacements", "/v", "SimSun",
                      "/t", "REG_SZ", "/d", "Noto Sans CJK SC", "/f"], 60, "the font replacement")
            return self
        except BaseException:
            self.stop()
            raise

    def stop(self) -> None:
        if self.prefix.exists() and self.display:
            try:
                self.run(["wineserver", "--kill"], 20, "wineserver -k")
            except Timeout:
                pass
        for proc in reversed(self._procs):
            _end(proc)
        self._procs.clear()

    # --- reading what is shown ------------------------------------------------

    def windows(self) -> list[Window]:
        done = self.run(["wine", str(self.probe_exe)], 30, "the window probe")
        text = done.stdout.decode("utf-8", errors="replace").strip().splitlines()
        assert text, f"the probe printed nothing: {done.stderr[-400:]!r}"
        return [Window(w) for w in json.loads(text[-1])["windows"]]

    def main_window(self) -> Window | None:
        found = [w for w in self.windows() if w.raw["class"] == MAIN_CLASS]
        return found[0] if found else None

    def message_boxes(self) -> list[tuple[str, str]]:
        """(title, text) of each shown message box; the text is its static text that is not empty."""
        boxes = []
        for w in self.windows():
            if w.raw["class"] == DIALOG_CLASS and w.visible:
                texts = [c.text for c in w.children("Static") if c.text]
                boxes.append((w.text, "\n".join(texts)))
        return boxes

    def x_windows_named(self, title: str, visible_only: bool = True) -> list[str]:
        argv = ["xdotool", "search"] + (["--onlyvisible"] if visible_only else []) + ["--name", "^" + _regex(title) + "$"]
        done = self.run(argv, 10, "xdotool search")
        return done.stdout.decode().split()

    def x_geometry(self, window_id: str) -> dict[str, int]:
        done = self.run(["xwininfo", "-id", window_id], 10, "xwininfo")
        info = {}
        for line in done.stdout.decode().splitlines():
            key, _, value = line.strip().partition(":")
            if key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                info[key] = int(value)
        return info

    def x_frame_extents(self, window_id: str) -> tuple[int, int, int, int]:
        done = self.run(["xprop", "-id", window_id, "_NET_FRAME_EXTENTS"], 10, "xprop")
        text = done.stdout.decode()
        if "=" not in text:
            return (0, 0, 0, 0)
        left, right, top, bottom = (int(v) for v in text.split("=")[1].split(","))
        return left, right, top, bottom

    # --- input ------------------------------------------------------------------

    def xdotool(self, *args: str) -> None:
        self.run(["xdotool", *args], 15, "xdotool " + " ".join(args))

    def activate(self, title: str) -> None:
        window = wait_until(lambda: self.x_windows_named(title), 20, f"the window {title!r}")[0]
        self.xdotool("windowactivate", "--sync", window)

    def key(self, *keys: str) -> None:
        self.xdotool("key", "--delay", "80", *keys)

    def click(self, x: int, y: int) -> None:
        # No --sync: it waits for ever when the pointer is there already.
        self.xdotool("mousemove", str(x), str(y), "sleep", "0.2", "click", "1")


def _regex(text: str) -> str:
    import re

    return re.escape(text)


class WinApp:
    """The program in a folder of its own, with the engine library the test chose."""

    def __init__(self, desktop: WineDesktop, folder: Path, program: Path, engine: Path | None):
        self.desktop = desktop
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        shutil.copy2(program, self.folder / "csrc-monitor.exe")
        if engine is not None:
            shutil.copy2(engine, self.folder / "node.dll")
        self.model_file = self.folder / "model.txt"
        self.log_file = self.folder / "engine.log"
        self.proc: subprocess.Popen | None = None
        self.started_at = 0.0

    def write_model(self, default: tuple[int, str | None], pages: dict[str, tuple[int, str | None]]) -> None:
        """default and each page: (load milliseconds, first date, None for none, or "!" for a failed load)."""
        lines = [f"log {windows_path(self.log_file)}", f"default {default[0]} {default[1] or '-'}"]
        lines += [f"page {path} {ms} {date or '-'}" for path, (ms, date) in pages.items()]
        self.model_file.write_text("\n".join(lines) + "\n", encoding="utf-8")

    def start(self) -> "WinApp":
        env = dict(self.desktop.env, CSRC_STAND_IN_MODEL=windows_path(self.model_file))
        self.proc = subprocess.Popen(["wine", str(self.folder / "csrc-monitor.exe")], env=env, cwd="/",
                                     stdin=subprocess.DEVNULL, stdout=open(self.folder / "wine.log", "ab"),
                                     stderr=subprocess.STDOUT, start_new_session=True)
        self.started_at = time.monotonic()
        return self

    def records(self) -> list[tuple[int, str, str]]:
        """The stand-in engine's records: (milliseconds, event, detail)."""
        if not self.log_file.exists():
            return []
        out = []
        for line in self.log_file.read_text(encoding="utf-8").splitlines():
            ms, _, rest = line.partition(" ")
            event, _, detail = rest.partition(" ")
            out.append((int(ms), event, detail))
        return out

    def events(self, *names: str) -> list[tuple[str, str]]:
        return [(e, d) for _, e, d in self.records() if not names or e in names]

    def wait_exit(self, timeout: float) -> int:
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired as error:
            raise Timeout(f"the program did not end within {timeout:.0f} s") from error

    def stop(self) -> None:
        _end(self.proc)
