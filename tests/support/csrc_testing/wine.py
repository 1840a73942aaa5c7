# SPDX-License-Identifier: MIT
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
import re
import shutil
import subprocess
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

from . import timeouts
from .processes import end_process
from .waits import Timeout, wait_until
from .x_display import SCREEN, XDisplay

__all__ = ["SCREEN", "Timeout", "WinApp", "Window", "WineDesktop", "wait_until", "windows_path"]

MAIN_CLASS = "CsrcMonitorMainWindow"
VIEW_CLASS = "StandInEngineView"
DIALOG_CLASS = "#32770"


def windows_path(path: Path) -> str:
    """The path as the program sees it: Wine's drive Z: is the Unix root."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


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


class WineDesktop(XDisplay):
    """A private X display with openbox and a fresh Wine prefix."""

    def __init__(self, workdir: Path, probe: Path):
        super().__init__(workdir)
        self.prefix = Path(tempfile.mkdtemp(prefix="prefix-", dir=self.workdir))
        self.probe_exe = probe

    @property
    def env(self) -> dict[str, str]:
        env = super().env
        env.update(
            WINEPREFIX=str(self.prefix),
            WINEARCH="win32",
            WINEDEBUG="-all",
            WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d",
        )
        return env

    def run(self, argv: list[str], timeout: float, what: str) -> subprocess.CompletedProcess:
        """Runs a command to its end. Its output goes through files, not pipes: Wine's
        helper processes inherit a pipe and would hold it open for ever."""
        with tempfile.TemporaryFile(dir=self.workdir) as out, tempfile.TemporaryFile(dir=self.workdir) as err:
            proc = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                    start_new_session=True)
            try:
                code = proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired as error:
                end_process(proc)
                raise Timeout(f"timed out after {timeout:.0f} s: {what}") from error
            out.seek(0)
            err.seek(0)
            return subprocess.CompletedProcess(argv, code, out.read(), err.read())

    def start(self) -> "WineDesktop":
        try:
            self.start_x_server()
            self.start_window_manager()
            # The wineserver stays up for the session, so each program starts fast.
            self.spawn("wineserver", ["wineserver", "--persistent", "--foreground"], env=self.env)
            self.run(["wineboot", "--init"], timeouts.WINE_PREFIX, "the new Wine prefix")
            # Chinese text: the font the system's dialogs ask for, by a face that is here.
            self.run(["wine", "reg", "add", r"HKCU\Software\Wine\Fonts\Replacements", "/v", "SimSun",
                      "/t", "REG_SZ", "/d", "Noto Sans CJK SC", "/f"], 3 * timeouts.CONTROL, "the font replacement")
            return self
        except BaseException:
            self.stop()
            raise

    def stop(self) -> None:
        if self.prefix.exists() and self.display:
            try:
                self.run(["wineserver", "--kill"], timeouts.CONTROL, "wineserver -k")
            except Timeout:
                pass
        super().stop()

    # --- reading what is shown ------------------------------------------------

    def windows(self) -> list[Window]:
        done = self.run(["wine", str(self.probe_exe)], timeouts.PROBE, "the window probe")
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
        argv = (["xdotool", "search"] + (["--onlyvisible"] if visible_only else [])
                + ["--name", "^" + _regex(title) + "$"])
        done = self.run(argv, timeouts.SHORT, "xdotool search")
        return done.stdout.decode().split()

    def x_geometry(self, window_id: str) -> dict[str, int]:
        done = self.run(["xwininfo", "-id", window_id], timeouts.SHORT, "xwininfo")
        info = {}
        for line in done.stdout.decode().splitlines():
            key, _, value = line.strip().partition(":")
            if key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                info[key] = int(value)
        return info

    def x_frame_extents(self, window_id: str) -> tuple[int, int, int, int]:
        done = self.run(["xprop", "-id", window_id, "_NET_FRAME_EXTENTS"], timeouts.SHORT, "xprop")
        text = done.stdout.decode()
        if "=" not in text:
            return (0, 0, 0, 0)
        left, right, top, bottom = (int(v) for v in text.split("=")[1].split(","))
        return left, right, top, bottom

    # --- input ------------------------------------------------------------------

    def xdotool(self, *args: str) -> None:
        self.run(["xdotool", *args], timeouts.SHORT, "xdotool " + " ".join(args))

    def activate(self, title: str) -> None:
        window = wait_until(lambda: self.x_windows_named(title), timeouts.CONTROL, f"the window {title!r}")[0]
        self.xdotool("windowactivate", "--sync", window)

    def key(self, *keys: str) -> None:
        self.xdotool("key", "--delay", "80", *keys)

    def click(self, x: int, y: int) -> None:
        # No --sync: it waits for ever when the pointer is there already.
        self.xdotool("mousemove", str(x), str(y), "sleep", "0.2", "click", "1")


def _regex(text: str) -> str:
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
        end_process(self.proc)
