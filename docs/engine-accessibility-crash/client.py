#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""An accessibility client that keeps meeting the page afresh.

    python3 client.py [SECONDS]

Every 0.5 s it walks the whole accessibility tree of the desktop through
pyatspi, as a screen reader would, so that the page's objects are handed out
to a client. Every 10 ms it asks each WebKit web process on the
accessibility bus for all its accessible objects
(org.a11y.atspi.Cache.GetItems), which is what libatspi asks of an
application the first time a client meets it. It stops, exiting 1, when a
web process leaves the bus while it is asked; 0 when none did in SECONDS
(60 by default).
"""

import sys
import time

import pyatspi
from gi.repository import Gio, GLib


def accessibility_bus() -> Gio.DBusConnection:
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)


def web_processes(bus: Gio.DBusConnection) -> list[str]:
    """The unique bus names of the web processes."""
    names = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
                          None, None, Gio.DBusCallFlags.NONE, 5000).unpack()[0]
    found = []
    for name in names:
        if not name.startswith(":"):
            continue
        try:
            pid = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)), None,
                                Gio.DBusCallFlags.NONE, 5000).unpack()[0]
            with open(f"/proc/{pid}/comm") as comm:
                if comm.read().startswith("WebKitWebProces"):
                    found.append(name)
        except (GLib.Error, OSError):
            pass
    return found


def walk(accessible, depth: int = 0) -> None:
    accessible.getRoleName()
    accessible.getState()
    for index in range(accessible.childCount):
        try:
            child = accessible.getChildAtIndex(index)
            if child is not None and depth < 50:
                walk(child, depth + 1)
        except GLib.Error:
            pass


def main() -> int:
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 60
    bus = accessibility_bus()
    began = time.monotonic()
    next_walk = 0.0
    names: list[str] = []
    asked = 0
    while time.monotonic() < began + seconds:
        if time.monotonic() >= next_walk:
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None:
                    try:
                        walk(app)
                    except GLib.Error:
                        pass
            names = web_processes(bus)
            next_walk = time.monotonic() + 0.5
        for name in names:
            try:
                bus.call_sync(name, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", "GetItems", None, None,
                              Gio.DBusCallFlags.NONE, 5000)
                asked += 1
            except GLib.Error as error:
                print(f"web process {name} gone while asked, after {time.monotonic() - began:.1f} s and "
                      f"{asked} questions: {error.message}")
                return 1
        time.sleep(0.01)
    print(f"no web process gone in {seconds:.0f} s and {asked} questions")
    return 0


if __name__ == "__main__":
    sys.exit(main())
