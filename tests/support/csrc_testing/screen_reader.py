#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""An accessibility client that reads a program the way a screen reader does, for the tests.

    python3 -m csrc_testing.screen_reader --pid PID --report FILE [--walk-every SECONDS] [--meet-every SECONDS]

Run by Debian's Python (it has pyatspi) with the session bus of the program's
desktop in DBUS_SESSION_BUS_ADDRESS.

- Every `--walk-every` seconds (0.1 by default) it reads the whole tree of
  the program, the page's objects (served by the engine's web process)
  included: role, name, states, extents and text of every object, its own
  cache cleared so that every answer comes from the program.
- Every `--meet-every` seconds (0.01 by default) it asks every application of
  the program's process tree for all its objects
  (org.a11y.atspi.Cache.GetItems): what libatspi asks of each application
  that a client meets for the first time, when a screen reader starts or a
  new page process appears. A real desktop does that seldom; asking often
  makes a fault that needs the question at an unlucky moment show within a
  few checks.

On SIGTERM it writes what it did to FILE as JSON and ends. The ScreenReader
class starts and stops it from a test.
"""

from __future__ import annotations

import json
import signal
import subprocess
import sys
import threading
import time
from pathlib import Path

from .processes import descendants

SUPPORT = Path(__file__).resolve().parents[1]  # the folder that holds this package
SYSTEM_PYTHON = "/usr/bin/python3"  # Debian's interpreter: the one with pyatspi
MAX_DEPTH = 60


class ScreenReader:
    """The client above, reading one program of a desktop until stopped."""

    def __init__(self, desktop, pid: int, walk_every: float = 0.1, meet_every: float = 0.01):
        self.report_path = desktop.workdir / f"screen-reader-{pid}.json"
        self.report_path.unlink(missing_ok=True)
        self.proc = subprocess.Popen([SYSTEM_PYTHON, "-m", "csrc_testing.screen_reader", "--pid", str(pid),
                                      "--walk-every", str(walk_every), "--meet-every", str(meet_every),
                                      "--report", str(self.report_path)],
                                     env=dict(desktop.env, PYTHONPATH=str(SUPPORT)), stdin=subprocess.DEVNULL,
                                     stdout=desktop.log_file("screen-reader"), stderr=subprocess.STDOUT,
                                     start_new_session=True)

    def stop(self, timeout: float = 20) -> dict:
        """End the client and give what it did: walks, page_walks (walks that reached the page's
        objects), page_objects (most in one walk), page_texts, meetings (objects asked for) and errors."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise AssertionError("the screen reader did not end when asked")
        if not self.report_path.is_file():
            raise AssertionError(f"the screen reader ended with code {self.proc.returncode} and no report")
        return json.loads(self.report_path.read_text(encoding="utf-8"))

    def __enter__(self) -> "ScreenReader":
        return self

    def __exit__(self, *exc) -> None:
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


# --- the client, run by Debian's Python ------------------------------------------


class Client:
    def __init__(self, pid: int):
        from gi.repository import Gio, GLib

        self.pid = pid
        self.Gio, self.GLib = Gio, GLib
        self.done = {"walks": 0, "page_walks": 0, "page_objects": 0, "meetings": 0, "errors": 0}
        self.page_texts: set[str] = set()
        self.applications: list[str] = []  # the bus names of the program's process tree
        session = Gio.bus_get_sync(Gio.BusType.SESSION)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                    GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000).unpack()[0]
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)

    def _ask_bus(self, method: str, *args):
        parameters = self.GLib.Variant("(s)", args) if args else None
        return self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                                  parameters, None, self.Gio.DBusCallFlags.NONE, 5000).unpack()[0]

    def find_applications(self) -> None:
        tree = {self.pid, *descendants(self.pid)}
        found = []
        for name in self._ask_bus("ListNames"):
            if name.startswith(":") and name != self.bus.get_unique_name():
                try:
                    if self._ask_bus("GetConnectionUnixProcessID", name) in tree:
                        found.append(name)
                except self.GLib.Error:
                    pass  # gone meanwhile
        self.applications = found

    def meet(self) -> None:
        """Ask each application for all its objects, as a client that has just met it does."""
        for name in self.applications:
            try:
                self.bus.call_sync(name, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", "GetItems", None, None,
                                   self.Gio.DBusCallFlags.NONE, 5000)
                self.done["meetings"] += 1
            except self.GLib.Error:
                pass  # not an accessible application, or gone: found afresh at the next walk

    def walk(self) -> None:
        import pyatspi

        found = {"page": 0}
        for app in pyatspi.Registry.getDesktop(0):
            if app is None:
                continue
            try:
                if app.get_process_id() != self.pid:
                    continue
                app.clear_cache()
                self._read(app, 0, found)
            except self.GLib.Error:
                self.done["errors"] += 1  # the program or its page went away meanwhile
        self.done["walks"] += 1
        if found["page"]:
            self.done["page_walks"] += 1
            self.done["page_objects"] = max(self.done["page_objects"], found["page"])

    def _read(self, accessible, depth: int, found: dict) -> None:
        import pyatspi

        on_page = accessible.get_process_id() != self.pid
        accessible.getRoleName()
        accessible.name
        accessible.getState().getStates()
        try:
            accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        except NotImplementedError:
            pass
        try:
            text = accessible.queryText()
            content = text.getText(0, text.characterCount)
            if on_page and content.strip():
                self.page_texts.add(content)
        except NotImplementedError:
            pass
        if on_page:
            found["page"] += 1
        if depth >= MAX_DEPTH:
            return
        for index in range(accessible.childCount):
            try:
                child = accessible.getChildAtIndex(index)
                if child is not None:
                    self._read(child, depth + 1, found)
            except self.GLib.Error:
                self.done["errors"] += 1  # gone meanwhile: the page changes while it is read

    def report(self) -> dict:
        return dict(self.done, page_texts=sorted(self.page_texts))


def main(argv: list[str]) -> int:
    import argparse

    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--report", type=Path, required=True)
    parser.add_argument("--walk-every", type=float, default=0.1)
    parser.add_argument("--meet-every", type=float, default=0.01)
    args = parser.parse_args(argv)

    stopping = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stopping.set())
    import pyatspi

    pyatspi.setTimeout(5000, 15000)
    client = Client(args.pid)

    def meet_on() -> None:
        # On a thread of its own, so that the walks do not hold the meetings back.
        while not stopping.wait(args.meet_every):
            client.meet()

    meetings = threading.Thread(target=meet_on, daemon=True)
    meetings.start()
    while not stopping.is_set():
        began = time.monotonic()
        try:
            client.find_applications()
            client.walk()
        except client.GLib.Error:
            client.done["errors"] += 1
        stopping.wait(max(0.0, args.walk_every - (time.monotonic() - began)))
    meetings.join()
    args.report.write_text(json.dumps(client.report(), ensure_ascii=False), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
