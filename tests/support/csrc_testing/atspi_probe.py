#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Print the accessibility tree of one running program as JSON.

Run with the session bus of the program's desktop in DBUS_SESSION_BUS_ADDRESS:
    atspi_probe.py --pid PID
Prints `null` while no application of that process is registered. Each node:
role, name, text (for text objects), states, extents [x, y, width, height] in
screen coordinates, the names of the labels it is labelled by (labelledBy,
where it has any), children. The inside of a web page is left out: an object
that another process serves (the engine's web process serves the page's tree)
is listed by its process id only and never asked anything, because the web
process can crash when it answers about a page whose elements are changing.
"""

import argparse
import json
import sys

import pyatspi
from gi.repository import GLib

MAX_DEPTH = 40


def describe(accessible, depth: int, pid: int) -> dict:
    # Asked of the bus, not of the object's process.
    owner = accessible.get_process_id()
    if owner != pid:
        return {"role": "other process", "process": owner, "name": "", "states": [], "extents": [0, 0, 0, 0],
                "children": []}
    role = accessible.getRoleName()
    node = {
        "role": role,
        "name": accessible.name or "",
        "states": sorted(pyatspi.stateToString(s) for s in accessible.getState().getStates()),
        "children": [],
    }
    try:
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        node["extents"] = [extents.x, extents.y, extents.width, extents.height]
    except NotImplementedError:
        node["extents"] = [0, 0, 0, 0]
    try:
        text = accessible.queryText()
        node["text"] = text.getText(0, text.characterCount)
    except NotImplementedError:
        pass
    labels = [relation.getTarget(i).name for relation in accessible.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY for i in range(relation.getNTargets())]
    if labels:
        node["labelledBy"] = labels
    if depth >= MAX_DEPTH:
        return node
    for index in range(accessible.childCount):
        try:
            child = accessible.getChildAtIndex(index)
            if child is not None:
                node["children"].append(describe(child, depth + 1, pid))
        except GLib.GError:
            pass  # gone meanwhile, e.g. the page of a web process that has just been replaced
    return node


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    args = parser.parse_args()
    pyatspi.setTimeout(5000, 15000)
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        try:
            pid = app.get_process_id()
        except Exception:
            continue
        if pid == args.pid:
            try:
                tree = describe(app, 0, pid)
            except GLib.GError:
                tree = None  # the program went away while it was read
            json.dump(tree, sys.stdout, ensure_ascii=False)
            return 0
    json.dump(None, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
