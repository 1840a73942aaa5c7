"""The desktop a person meets the program on, and how a test looks at it.

A Desktop is a private X server (Xvfb) with a window manager (openbox) and a
private D-Bus session that carries the accessibility bus. An App is the real
program started on that desktop. Input goes through the X server (xdotool);
what is shown is read back from the X server (xdotool, xwininfo, xprop) and
from the accessibility tree (atspi_probe.py, run as a subprocess bound to the
desktop's session bus). Every wait is bounded; everything started is ended.
"""

from __future__ import annotations

import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
PROBE = HERE / "atspi_probe.py"
SYSTEM_PYTHON = "/usr/bin/python3"  # Debian's interpreter: the one with pyatspi
SCREEN = (1920, 1080)


class Timeout(AssertionError):
    pass


def wait_until(condition, timeout: float, what: str, interval: float = 0.2):
    """Poll condition() until it gives a true value, which is returned; fail after `timeout` s."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        last = condition()
        if last:
            return last
        if time.monotonic() >= deadline:
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def holds_for(condition, duration: float, interval: float = 0.2) -> bool:
    """True when condition() stays true at every poll for `duration` seconds."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if not condition():
            return False
        time.sleep(interval)
    return bool(condition())


# --- processes ------------------------------------------------------------------


def _descendants(pid: int) -> list[int]:
    children: dict[int, list[int]] = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                stat = f.read().decode(errors="replace")
        except OSError:
            continue
        ppid = int(stat.rsplit(")", 1)[1].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def end_process(proc: subprocess.Popen | None, grace: float = 3.0) -> None:
    """End a process started in its own session: its group, and any descendant that left it."""
    if proc is None:
        return
    tree = _descendants(proc.pid)
    for sig in (signal.SIGTERM, signal.SIGKILL):
        if proc.poll() is not None and not any(_alive(p) for p in tree):
            break
        try:
            os.killpg(proc.pid, sig)
        except (ProcessLookupError, PermissionError):
            pass
        for pid in tree:
            try:
                os.kill(pid, sig)
            except (ProcessLookupError, PermissionError):
                pass
        try:
            proc.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            pass
        if sig == signal.SIGTERM:
            deadline = time.monotonic() + grace
            while any(_alive(p) for p in tree) and time.monotonic() < deadline:
                time.sleep(0.05)
    try:
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        pass


def _alive(pid: int) -> bool:
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            return f.read().split(b")")[-1].split()[0] != b"Z"
    except OSError:
        return False


def _read_line(fd: int, timeout: float, what: str) -> str:
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what}")
        chunk = os.read(fd, 256)
        if not chunk:
            raise RuntimeError(f"{what}: the process ended without an answer")
        data += chunk
    return data.decode().split("\n", 1)[0].strip()


# --- the desktop ----------------------------------------------------------------


class Desktop:
    """A private X display with openbox and a private D-Bus session with AT-SPI."""

    def __init__(self, workdir: Path):
        self.workdir = Path(workdir)
        self.workdir.mkdir(parents=True, exist_ok=True)
        self.home = Path(tempfile.mkdtemp(prefix="home-", dir=self.workdir))
        # Short: sockets are made in it, and a socket path has at most 107 bytes.
        self.runtime = Path(tempfile.mkdtemp(prefix="csrc-run-"))
        os.chmod(self.runtime, 0o700)
        self.display = ""
        self.bus_address = ""
        self._procs: list[subprocess.Popen] = []

    def _log(self, name: str):
        return open(self.workdir / f"{name}.log", "ab")

    def _spawn(self, name: str, argv: list[str], **kw) -> subprocess.Popen:
        kw.setdefault("stdout", self._log(name))
        kw.setdefault("stderr", subprocess.STDOUT if kw["stdout"] is not subprocess.PIPE else self._log(name))
        proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, start_new_session=True, **kw)
        self._procs.append(proc)
        return proc

    @property
    def env(self) -> dict[str, str]:
        """The environment of every program on this desktop."""
        keep = ("PATH", "TZ", "LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")
        env = {k: os.environ[k] for k in keep if k in os.environ}
        env.update(
            DISPLAY=self.display,
            DBUS_SESSION_BUS_ADDRESS=self.bus_address,
            HOME=str(self.home),
            XDG_RUNTIME_DIR=str(self.runtime),
            XDG_CONFIG_HOME=str(self.home / ".config"),
            XDG_CACHE_HOME=str(self.home / ".cache"),
            XDG_DATA_HOME=str(self.home / ".local/share"),
            LANG="C.UTF-8",
            LC_ALL="C.UTF-8",
            GDK_BACKEND="x11",
        )
        return env

    def start(self) -> "Desktop":
        try:
            return self._start()
        except BaseException:
            self.stop()
            raise

    def _start(self) -> "Desktop":
        read_fd, write_fd = os.pipe()
        try:
            self._spawn("xvfb", ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                 f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
                        pass_fds=(write_fd,))
            os.close(write_fd)
            self.display = ":" + _read_line(read_fd, 20, "the X server's display number")
        finally:
            os.close(read_fd)

        bus = self._spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                          stdout=subprocess.PIPE, env=self.env)
        self.bus_address = _read_line(bus.stdout.fileno(), 20, "the session bus address")

        self._spawn("openbox", ["openbox", "--sm-disable"], env=self.env)
        wait_until(lambda: "window id #" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout,
                   20, "the window manager")
        # Start the accessibility bus now, so that the program finds it at once.
        self.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                  "org.a11y.Bus.GetAddress"], check=True)
        return self

    def stop(self) -> None:
        for proc in reversed(self._procs):
            end_process(proc)
            for stream in (proc.stdout, proc.stderr):
                if stream:
                    stream.close()
        self._procs.clear()
        shutil.rmtree(self.home, ignore_errors=True)
        shutil.rmtree(self.runtime, ignore_errors=True)

    def run(self, argv: list[str], timeout: float = 20, check: bool = False) -> subprocess.CompletedProcess:
        """Run a short tool on this desktop and collect its output."""
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=timeout, check=check)

    # --- input ---

    def key(self, *keys: str) -> None:
        self.run(["xdotool", "key", "--delay", "60", *keys], check=True)

    def type_text(self, text: str) -> None:
        self.run(["xdotool", "type", "--delay", "60", text], check=True)

    def click(self, x: int, y: int) -> None:
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
        self.run(["xdotool", "click", "1"], check=True)

    def screenshot(self, path: Path) -> None:
        self.run(["import", "-window", "root", str(path)], timeout=30)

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
            field = lambda name: int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))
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
        out = self.run([SYSTEM_PYTHON, str(PROBE), "--pid", str(pid)], timeout=30)
        if out.returncode != 0:
            raise RuntimeError(f"accessibility probe failed: {out.stderr.strip()[-2000:]}")
        return json.loads(out.stdout)


def nodes(tree: dict | None):
    """Every node of an accessibility tree, depth first."""
    if not tree:
        return
    todo = [tree]
    while todo:
        node = todo.pop()
        yield node
        todo.extend(reversed(node.get("children", [])))


def find_nodes(tree: dict | None, role: str | tuple[str, ...] | None = None, name: str | None = None,
               showing: bool | None = None) -> list[dict]:
    roles = (role,) if isinstance(role, str) else role
    return [n for n in nodes(tree)
            if (roles is None or n["role"] in roles)
            and (name is None or n["name"] == name)
            and (showing is None or ("showing" in n["states"]) == showing)]


def texts(node: dict) -> list[str]:
    """The names and texts of a node and all its descendants."""
    found = []
    for n in nodes(node):
        found.extend(t for t in (n["name"], n.get("text")) if t)
    return found


def centre(node: dict) -> tuple[int, int]:
    x, y, w, h = node["extents"]
    return x + w // 2, y + h // 2


# --- the program ----------------------------------------------------------------


class App:
    """The real program on a Desktop."""

    def __init__(self, desktop: Desktop, binary: str):
        self.desktop = desktop
        self.binary = binary
        self.proc: subprocess.Popen | None = None
        self.log_path = desktop.workdir / "csrc-monitor.log"

    @property
    def env(self) -> dict[str, str]:
        env = self.desktop.env
        # The engine's sandbox cannot set up its namespaces for root; as an
        # ordinary user it stays on.
        if os.geteuid() == 0:
            env["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1"
        return env

    def start(self) -> "App":
        self.proc = subprocess.Popen([self.binary], env=self.env, stdin=subprocess.DEVNULL,
                                     stdout=open(self.log_path, "ab"), stderr=subprocess.STDOUT,
                                     start_new_session=True)
        return self

    @property
    def pid(self) -> int:
        return self.proc.pid

    def log(self) -> str:
        try:
            return self.log_path.read_text(errors="replace")[-4000:]
        except OSError:
            return ""

    def exit_code(self, timeout: float) -> int:
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Timeout(f"the program did not end within {timeout:.0f} s")

    def stop(self) -> None:
        end_process(self.proc)

    # --- windows ---

    def windows(self, title: str | None = None, viewable: bool | None = None) -> list[dict]:
        if self.proc.poll() is not None:
            return []
        return [w for w in self.desktop.windows_of(self.pid)
                if (title is None or w["title"] == title) and (viewable is None or w["viewable"] == viewable)]

    def main_windows(self, viewable: bool | None = None) -> list[dict]:
        """The program's windows whose caption carries the date."""
        return [w for w in self.windows(viewable=viewable) if "今天日期" in w["title"]]

    def wait_main_window(self, timeout: float) -> dict:
        return wait_until(lambda: (self.main_windows(viewable=True) or [None])[0] or self._ended(),
                          timeout, "the main window to be shown")

    def activate(self, window: dict) -> None:
        self.desktop.run(["xdotool", "windowactivate", "--sync", str(window["id"])], timeout=10)
        wait_until(lambda: self.desktop.active_window() == window["id"], 10, "the window to be active")

    # --- accessibility ---

    def tree(self) -> dict | None:
        return self.desktop.accessible_tree(self.pid)

    def alerts(self, title: str = "信息：") -> list[dict]:
        """The message boxes with this title that are on screen, from the accessibility tree."""
        return find_nodes(self.tree(), role=("alert", "dialog"), name=title, showing=True)

    def wait_alert(self, timeout: float, title: str = "信息：") -> dict:
        return wait_until(lambda: (self.alerts(title) or [None])[0] or self._ended(), timeout,
                          f"a message box titled {title!r}", interval=0.3)

    def dismiss_alert(self, alert: dict) -> None:
        """Click the alert's OK button, as a person would."""
        buttons = find_nodes(alert, role="push button", showing=True)
        assert len(buttons) == 1, f"the alert should have one button, has {[b['name'] for b in buttons]}"
        self.desktop.click(*centre(buttons[0]))

    # --- the controls, used as a person would ---

    def open_drop_down(self) -> dict:
        """Click the drop-down; return its list once it is on screen."""
        (combo,) = wait_until(lambda: find_nodes(self.tree(), role="combo box", showing=True), 30, "the drop-down")
        self.desktop.click(*centre(combo))
        return wait_until(lambda: find_nodes(self.tree(), role="menu", showing=True), 20, "the drop-down's list")[0]

    def pick_region(self, index: int, way: str = "keys") -> None:
        """Open the drop-down with a click and accept its item at `index` (from 0) by "click" or "keys"."""
        menu = self.open_drop_down()
        if way == "click":
            name = find_nodes(menu, role="menu item")[index]["name"]
            item = wait_until(lambda: next((n for n in find_nodes(self.tree(), role="menu item", name=name)
                                            if "showing" in n["states"] and n["extents"][2] > 1), None),
                              10, f"the item {name} on screen")
            self.desktop.click(*centre(item))
        else:
            self.desktop.key(*["Down"] * index, "Return")
        wait_until(lambda: not find_nodes(self.tree(), role="menu", showing=True), 20, "the list to close")

    def set_settle_text(self, text: str) -> None:
        """Type the settle delay into its edit box: click it, select all, type."""
        (entry,) = find_nodes(self.tree(), role="text", showing=True)
        self.desktop.click(*centre(entry))
        self.desktop.key("ctrl+a")
        self.desktop.type_text(text)
        wait_until(lambda: [n["text"] for n in find_nodes(self.tree(), role="text")] == [text], 10,
                   f"the edit box to read {text!r}")

    def _ended(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"the program ended with code {self.proc.returncode}; its output:\n{self.log()}")
        return None


# --- faults: the engine's processes -----------------------------------------------


def web_processes(app: App) -> list[int]:
    """The engine's web processes among the program's descendants."""
    found = []
    for pid in _descendants(app.pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                argv0 = f.read().split(b"\0", 1)[0]
        except OSError:
            continue
        if argv0.endswith(b"WebKitWebProcess") and _alive(pid):
            found.append(pid)
    return found


def kill_web_processes(app: App, timeout: float = 20) -> list[int]:
    """Kill every web process of the program, as a crash would; return their ids."""
    victims = wait_until(lambda: web_processes(app), timeout, "a web process of the program")
    for pid in victims:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    wait_until(lambda: not any(_alive(p) for p in victims), timeout, "the web processes to end")
    return victims


# --- the window as a person meets it: focus, other windows, pixels --------------


def focused_control(app: App, site) -> str:
    """Which control has the focus ("edit box", "browser", "drop-down"), found out as a person would.

    The edit box reports its focus to the accessibility tree. A Shift press
    changes nothing in a control; when the page reports it (the fixture page
    tells its site every key it sees), the browser has the focus. Otherwise
    Space must open the drop-down's list, which it leaves open.
    """
    if [n for n in find_nodes(app.tree(), role="text") if "focused" in n["states"]]:
        return "edit box"
    seen = len(site.keys())
    app.desktop.key("Shift_L")
    if site.wait_for_keys(lambda keys: len(keys) > seen, 3):
        return "browser"
    app.desktop.key("space")
    try:
        wait_until(lambda: find_nodes(app.tree(), role="menu", showing=True), 3, "the drop-down's list")
        return "drop-down"
    except AssertionError:
        return "none"


class OtherWindow:
    """A window of another program on the desktop (xmessage), to take the focus away."""

    def __init__(self, desktop: Desktop, title: str = "another program"):
        self.desktop = desktop
        self.title = title
        self.proc: subprocess.Popen | None = None
        self.id = 0

    def __enter__(self) -> "OtherWindow":
        self.proc = subprocess.Popen(["xmessage", "-title", self.title, "-geometry", "+40+40", "another program"],
                                     env=self.desktop.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        found = wait_until(lambda: self.desktop.run(["xdotool", "search", "--onlyvisible", "--name",
                                                     f"^{re.escape(self.title)}$"]).stdout.split(),
                           20, "the other program's window")
        self.id = int(found[0])
        return self

    def activate(self) -> None:
        self.desktop.run(["xdotool", "windowactivate", "--sync", str(self.id)], timeout=10)
        wait_until(lambda: self.desktop.active_window() == self.id, 10, "the other window to be active")

    def __exit__(self, *exc) -> None:
        end_process(self.proc)


def window_property(desktop: Desktop, wid: int, name: str) -> list[int] | None:
    """A 32-bit property of a window as its numbers (python-xlib), None when it is not set."""
    from Xlib import X, display as xdisplay  # Debian's python3-xlib

    dpy = xdisplay.Display(desktop.display)
    try:
        prop = dpy.create_resource_object("window", wid).get_full_property(dpy.intern_atom(name), X.AnyPropertyType)
        return None if prop is None else [int(v) for v in prop.value]
    finally:
        dpy.close()


def window_icons(desktop: Desktop, wid: int) -> dict[int, list[int]]:
    """The window's icons from _NET_WM_ICON: width -> ARGB pixels (square icons only)."""
    values = window_property(desktop, wid, "_NET_WM_ICON") or []
    icons, at = {}, 0
    while at + 2 <= len(values):
        width, height = values[at], values[at + 1]
        icons[width] = values[at + 2:at + 2 + width * height] if width == height else []
        at += 2 + width * height
    return icons


def png_argb(path: Path) -> list[int]:
    """The pixels of a PNG file as ARGB numbers, row by row (ImageMagick)."""
    raw = subprocess.run(["convert", str(path), "-depth", "8", "rgba:-"], capture_output=True, check=True,
                         timeout=30).stdout
    return [(raw[i + 3] << 24) | (raw[i] << 16) | (raw[i + 1] << 8) | raw[i + 2] for i in range(0, len(raw), 4)]


def screen_grey(desktop: Desktop, x: int, y: int, width: int, height: int) -> list[list[int]]:
    """What the screen shows in a rectangle, as rows of grey levels 0 (black) to 255."""
    raw = subprocess.run(f"import -window root png:- | convert png:- -crop {width}x{height}+{x}+{y} "
                         f"-colorspace Gray -depth 8 gray:-", shell=True, env=desktop.env, capture_output=True,
                         check=True, timeout=60).stdout
    assert len(raw) == width * height, f"the screen gave {len(raw)} pixels for a {width} x {height} rectangle"
    return [list(raw[row * width:(row + 1) * width]) for row in range(height)]
