# SPDX-License-Identifier: MIT
"""The window's keys: Tab and Shift+Tab move the focus through the browser, the
drop-down and the settle box, Esc closes; no other key is taken, and neither Tab
nor Esc ever reaches the page."""

import pytest

from csrc_testing import timeouts
from csrc_testing.accessibility import find_nodes
from csrc_testing.program import focused_control
from csrc_testing.waits import holds_for, wait_until

START_TIMEOUT = timeouts.START
OPEN_LIST = "open the list"  # a step: click the drop-down open


def start_and_activate(app) -> dict:
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    app.activate(window)
    return window


def press(app, steps: list[str]) -> None:
    for step in steps:
        if step == OPEN_LIST:
            app.open_drop_down()
        else:
            app.desktop.key(step)


def typed_keys(site) -> list[tuple[str, bool]]:
    """What the page saw: each key that is not a modifier alone, with whether Shift was held."""
    return [(k["key"], k["shift"]) for k in site.keys() if k["key"] not in ("Shift", "Control", "Alt")]


@pytest.mark.parametrize(
    "steps, expected",
    [
        pytest.param([], "browser", id="browser-first"),
        pytest.param(["Tab"], "drop-down", id="tab-from-browser"),
        pytest.param(["Tab", "Tab"], "settle box", id="tab-from-drop-down"),
        pytest.param(["Tab", "Tab", "Tab"], "browser", id="tab-from-settle-box"),
        pytest.param(["Tab", "Tab", "Tab", "Tab"], "drop-down", id="tab-wraps-through-browser"),
        pytest.param(["shift+Tab"], "settle box", id="shift-tab-from-browser"),
        pytest.param(["shift+Tab", "shift+Tab"], "drop-down", id="shift-tab-from-settle-box"),
        pytest.param(["shift+Tab", "shift+Tab", "shift+Tab"], "browser", id="shift-tab-from-drop-down"),
        pytest.param(["Tab", OPEN_LIST, "Tab"], "settle box", id="tab-with-list-open"),
        pytest.param(["Tab", OPEN_LIST, "shift+Tab"], "browser", id="shift-tab-with-list-open"),
        # Not the window's keys: they go to the control, and none of them moves the focus.
        pytest.param(["Tab", "Tab", "ctrl+Tab"], "settle box", id="ctrl-tab-not-taken"),
        pytest.param(["Tab", "Tab", "ctrl+shift+Tab"], "settle box", id="ctrl-shift-tab-not-taken"),
        pytest.param(["Tab", "Tab", "Down"], "settle box", id="arrow-down-in-settle-box"),
        pytest.param(["Tab", "Right"], "drop-down", id="arrow-right-on-drop-down"),
    ],
)
def test_focus_order(site, app, steps, expected):
    start_and_activate(app)
    press(app, steps)
    assert focused_control(app, site) == expected


def test_tab_and_escape_never_reach_the_page(site, app):
    start_and_activate(app)
    # Around the focus order and back to the browser, then keys that are not
    # the window's: they reach the page, in order.
    app.desktop.key("Tab", "shift+Tab", "shift+Tab", "Tab", "Return", "shift+Escape", "x")
    assert site.wait_for_keys(lambda keys: any(k["key"] == "x" for k in keys), 20), site.keys()
    assert typed_keys(site) == [("Enter", False), ("Escape", True), ("x", False)]
    assert app.main_windows(viewable=True), "Shift+Esc must not close the window"

    app.desktop.key("Escape")
    assert app.exit_code(timeouts.EXIT) == 0
    assert holds_for(lambda: typed_keys(site)[3:] == [], 1.0), f"the page saw {typed_keys(site)}"


@pytest.mark.parametrize("steps", [pytest.param(["Tab", "Tab"], id="settle-box"),
                                   pytest.param(["Tab"], id="drop-down")])
def test_escape_closes_from_the_focused_control(site, app, steps):
    # From the browser and from the open list: test_close.py.
    start_and_activate(app)
    press(app, steps)
    app.desktop.key("Escape")
    assert app.exit_code(timeouts.EXIT) == 0


@pytest.mark.parametrize(
    "text",
    [
        pytest.param("abc+-*/ 2.5", id="letters-signs-point"),
        pytest.param("１２．５秒", id="full-width"),
        pytest.param("0123456789" * 7, id="longer-than-the-box"),
    ],
)
def test_settle_box_takes_any_text_and_enter_does_nothing_special(site, app, text):
    window = start_and_activate(app)
    app.desktop.key("Tab", "Tab")
    app.desktop.key("ctrl+a")
    app.desktop.type_text(text)
    wait_until(lambda: [n["text"] for n in find_nodes(app.tree(), role="text")] == [text], 20,
               f"the settle box to read {text!r}")
    pages = site.page_requests()

    app.desktop.key("Return")

    assert holds_for(lambda: app.proc.poll() is None and app.main_windows(viewable=True), 2.0)
    (entry,) = find_nodes(app.tree(), role="text")
    assert entry["text"] == text and "focused" in entry["states"]
    assert site.page_requests() == pages, "Enter must load no page"
    assert not app.alerts()
    assert app.desktop.active_window() == window["id"]
    assert typed_keys(site) == [], "the keys were the settle box's, not the page's"
