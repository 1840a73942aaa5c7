# SPDX-License-Identifier: MIT
"""The real Linux program on a Desktop, used as a person would, and the faults a test gives it."""

from __future__ import annotations

import os
import re
import signal
import subprocess
import time
from pathlib import Path

from . import description, timeouts
from .accessibility import centre, find_nodes
from .desktop import Desktop
from .processes import alive, command_name, descendants, end_process
from .waits import Timeout, wait_until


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
        prefix = description.program().caption_prefix
        return [w for w in self.windows(viewable=viewable) if w["title"].startswith(prefix)]

    def wait_main_window(self, timeout: float) -> dict:
        return wait_until(lambda: (self.main_windows(viewable=True) or [None])[0] or self._ended(),
                          timeout, "the main window to be shown")

    def wait_message_box(self, titles: tuple[str, ...], timeout: float) -> str:
        """The title of the first of the program's message boxes with one of these titles to be shown, waited for."""
        found = wait_until(lambda: [w["title"] for w in self.windows(viewable=True) if w["title"] in titles]
                           or self._ended(), timeout, f"a message box titled one of {titles}")
        return found[0]

    def drop_down_list_shown(self) -> bool:
        """Whether the drop-down's list is open on screen: a combo window of the program is mapped."""
        if self.proc.poll() is not None:
            return False
        shown = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid)]).stdout.split()
        return any("_NET_WM_WINDOW_TYPE_COMBO" in self.desktop.run(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"]).stdout
                   for wid in shown)

    def activate(self, window: dict) -> None:
        self.desktop.run(["xdotool", "windowactivate", "--sync", str(window["id"])], timeout=timeouts.SHORT)
        wait_until(lambda: self.desktop.active_window() == window["id"], timeouts.SHORT, "the window to be active")

    # --- accessibility ---

    def tree(self) -> dict | None:
        return self.desktop.accessible_tree(self.pid)

    def alerts(self, title: str | None = None) -> list[dict]:
        """The message boxes with this title (the alert's by default) on screen, from the accessibility tree."""
        title = description.program().alert_title if title is None else title
        return find_nodes(self.tree(), role=("alert", "dialog"), name=title, showing=True)

    def wait_alert(self, timeout: float = timeouts.CHECK, title: str | None = None) -> dict:
        title = description.program().alert_title if title is None else title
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
        (combo,) = wait_until(lambda: find_nodes(self.tree(), role="combo box", showing=True), timeouts.PROBE,
                              "the drop-down")
        self.desktop.click(*centre(combo))
        return wait_until(lambda: find_nodes(self.tree(), role="menu", showing=True), timeouts.CONTROL,
                          "the drop-down's list")[0]

    def pick_region(self, name: str, way: str = "keys") -> None:
        """Open the drop-down with a click and accept the region `name` by "click" or "keys".

        By keys the list is walked from the item it opens on (the selected
        one) to the region's row, which the program's table gives."""
        menu = self.open_drop_down()
        items = find_nodes(menu, role="menu item")
        names = [n["name"] for n in items]
        assert name in names, f"no item {name!r} in the list: {names}"
        if way == "click":
            self.desktop.click(*centre(self._scrolled_into_view(name)))
        else:
            target = description.program().region(name).index
            current = self.selected_index()
            step = "Down" if target >= current else "Up"
            self.desktop.key(*[step] * abs(target - current), "Return")
        wait_until(lambda: not find_nodes(self.tree(), role="menu", showing=True), timeouts.CONTROL,
                   "the list to close")
        # A click beside the row, or a key too many, would pick another region.
        wait_until(lambda: [n["name"] for n in find_nodes(self.tree(), role="combo box", showing=True)] == [name],
                   timeouts.SHORT, f"the drop-down to show {name}")

    def _scrolled_into_view(self, name: str) -> dict:
        """The open list's item `name`, once it lies in the list's visible part.

        The list opens with the selected row over the drop-down, so a row far
        from it may be scrolled out of view, though still "showing"; a click
        at its place would land on the list's scroll arrow. As a person does,
        the wheel scrolls the list until the row can be clicked."""
        deadline = time.monotonic() + timeouts.CONTROL
        while True:
            tree = self.tree()
            menus = [m for m in find_nodes(tree, role="menu", showing=True) if m["extents"][3] > 1]
            item = next((n for n in find_nodes(tree, role="menu item", name=name)
                         if "showing" in n["states"] and n["extents"][2] > 1), None)
            if menus and item is not None:
                _, top, _, height = menus[0]["extents"]
                _, y, _, h = item["extents"]
                # Half a row of margin keeps the click clear of the scroll arrows.
                margin = h // 2
                if y >= top + margin and y + h <= top + height - margin:
                    return item
                if time.monotonic() >= deadline:
                    raise Timeout(f"timed out after {timeouts.CONTROL} s scrolling the item {name} into view")
                up = y < top + margin
                # GTK scrolls a menu by about a third of a row per notch.
                distance = (top + margin - y) if up else (y + h + margin - top - height)
                self.desktop.wheel(*centre(menus[0]), up=up, notches=max(1, min(40, distance * 3 // h)))
                time.sleep(0.2)
            elif time.monotonic() >= deadline:
                raise Timeout(f"timed out after {timeouts.CONTROL} s waiting for the item {name} on screen")
            else:
                time.sleep(0.2)

    def selected_index(self) -> int:
        """The row of the region the drop-down shows (its accessible name), in the program's table."""
        (combo,) = find_nodes(self.tree(), role="combo box", showing=True)
        return description.program().region(combo["name"]).index

    def set_settle_text(self, text: str) -> None:
        """Type the settle delay into its settle box: click it, select all, type."""
        (entry,) = find_nodes(self.tree(), role="text", showing=True)
        self.desktop.click(*centre(entry))
        self.desktop.key("ctrl+a")
        self.desktop.type_text(text)
        wait_until(lambda: [n["text"] for n in find_nodes(self.tree(), role="text")] == [text], timeouts.SHORT,
                   f"the settle box to read {text!r}")

    def _ended(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"the program ended with code {self.proc.returncode}; its output:\n{self.log()}")
        return None


# --- faults: the engine's processes -----------------------------------------------


def web_processes(app: App | subprocess.Popen) -> list[int]:
    """The engine's web processes among the program's descendants (the window's App or a sweep's process)."""
    found = []
    for pid in descendants(app.pid):
        if command_name(pid).endswith("WebKitWebProcess") and alive(pid):
            found.append(pid)
    return found


def kill_web_processes(app: App | subprocess.Popen, timeout: float = 20) -> list[int]:
    """Kill every web process of the program, as a crash would; return their ids."""
    victims = wait_until(lambda: web_processes(app), timeout, "a web process of the program")
    for pid in victims:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    wait_until(lambda: not any(alive(p) for p in victims), timeout, "the web processes to end")
    return victims


# --- the window as a person meets it: focus, other windows, pixels --------------


def focused_control(app: App, site) -> str:
    """Which control has the focus ("settle box", "browser", "drop-down"), found out as a person would.

    The settle box reports its focus to the accessibility tree. A Shift press
    changes nothing in a control; when the page reports it (the fixture page
    tells its site every key it sees), the browser has the focus. Otherwise
    Space must open the drop-down's list, which it leaves open.
    """
    if [n for n in find_nodes(app.tree(), role="text") if "focused" in n["states"]]:
        return "settle box"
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
        self.desktop.run(["xdotool", "windowactivate", "--sync", str(self.id)], timeout=timeouts.SHORT)
        wait_until(lambda: self.desktop.active_window() == self.id, timeouts.SHORT, "the other window to be active")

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
                         timeout=timeouts.PROBE).stdout
    return [(raw[i + 3] << 24) | (raw[i] << 16) | (raw[i + 1] << 8) | raw[i + 2] for i in range(0, len(raw), 4)]


def screen_grey(desktop: Desktop, x: int, y: int, width: int, height: int) -> list[list[int]]:
    """What the screen shows in a rectangle, as rows of grey levels 0 (black) to 255."""
    raw = subprocess.run(f"import -window root png:- | convert png:- -crop {width}x{height}+{x}+{y} "
                         f"-colorspace Gray -depth 8 gray:-", shell=True, env=desktop.env, capture_output=True,
                         check=True, timeout=2 * timeouts.PROBE).stdout
    assert len(raw) == width * height, f"the screen gave {len(raw)} pixels for a {width} x {height} rectangle"
    return [list(raw[row * width:(row + 1) * width]) for row in range(height)]
