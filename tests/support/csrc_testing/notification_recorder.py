#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A desktop notification server that announces the capabilities it is given and writes down every
notification it takes, for the tests of servers other than dunst (one that reads no markup, say).

Run by Debian's Python (python3-gi) on a desktop's session bus:
    /usr/bin/python3 -m csrc_testing.notification_recorder --capabilities body --record FILE
It prints "ready" once it owns org.freedesktop.Notifications, then writes each notification as one
JSON line {"summary", "body", "appname"} to FILE, until it is ended.
"""

import argparse
import json

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402  after gi.require_version

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
INTERFACE = f"""
<node><interface name="{NAME}">
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{{sv}}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetServerInformation">
    <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/>
  </method>
</interface></node>"""


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--capabilities", default="body", help="comma-separated, as GetCapabilities answers")
    parser.add_argument("--record", required=True, help="the file to write the notifications to")
    args = parser.parse_args()
    capabilities = [c for c in args.capabilities.split(",") if c]
    record = open(args.record, "a", encoding="utf-8", buffering=1)
    taken = [0]

    def called(connection, sender, path, interface, method, parameters, invocation):
        if method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (capabilities,)))
        elif method == "Notify":
            appname, _, _, summary, body, _, _, _ = parameters.unpack()
            record.write(json.dumps({"summary": summary, "body": body, "appname": appname}, ensure_ascii=False) + "\n")
            taken[0] += 1
            invocation.return_value(GLib.Variant("(u)", (taken[0],)))
        elif method == "CloseNotification":
            invocation.return_value(None)
        else:
            invocation.return_value(GLib.Variant("(ssss)", ("recorder", "csrc-monitor tests", "1", "1.2")))

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.register_object(PATH, Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0], called, None, None)
    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE,
                                   lambda *_: print("ready", flush=True), lambda *_: loop.quit())
    loop.run()


if __name__ == "__main__":
    main()
