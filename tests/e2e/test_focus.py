# SPDX-License-Identifier: MIT
"""The focus comes back to the control that had it when the window is left and
activated again."""

import pytest

from csrc_testing import timeouts
from csrc_testing.accessibility import find_nodes
from csrc_testing.program import OtherWindow, focused_control
from csrc_testing.waits import wait_until

START_TIMEOUT = timeouts.START


def come_back(app, window: dict, way: str) -> None:
    if way == "activate":
        app.activate(window)  # what a taskbar button or Alt+Tab asks of the window manager
    else:
        _, _, top, _ = app.desktop.frame_extents(window["id"])
        app.desktop.click(window["x"] + 200, window["y"] - top // 2)  # a click on the caption bar
        wait_until(lambda: app.desktop.active_window() == window["id"], timeouts.SHORT, "the window to be active")


@pytest.mark.parametrize(
    "tabs, control, way",
    [
        pytest.param(0, "browser", "activate", id="browser"),
        pytest.param(1, "drop-down", "activate", id="drop-down"),
        pytest.param(2, "settle box", "activate", id="settle-box"),
        pytest.param(2, "settle box", "click-caption", id="settle-box-by-caption-click"),
    ],
)
def test_focus_returns_to_the_control_that_had_it(site, app, tabs, control, way):
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    app.activate(window)
    if tabs:
        app.desktop.key(*["Tab"] * tabs)

    with OtherWindow(app.desktop) as other:
        other.activate()
        assert app.desktop.active_window() != window["id"]
        assert not [n for n in find_nodes(app.tree(), role="text") if "focused" in n["states"]]
        come_back(app, window, way)
        assert focused_control(app, site) == control
