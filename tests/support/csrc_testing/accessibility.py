# SPDX-License-Identifier: MIT
"""Reading the accessibility tree that the probe gives: nodes by role, name and state."""

from __future__ import annotations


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
