# SPDX-License-Identifier: MIT
"""While an alert or a notice is open, Tab, Shift+Tab and Esc do nothing to
MainWindow, even when the window manager lets MainWindow have the focus."""

import pytest

from conftest import BEIJING
from csrc_testing.accessibility import find_nodes
from csrc_testing.waits import holds_for, wait_until
from notices import NOTICE_TITLE

START_TIMEOUT = 90
CHECK_TIMEOUT = 60


def settle_box_focused(app) -> bool:
    return bool([n for n in find_nodes(app.tree(), role="text") if "focused" in n["states"]])


@pytest.mark.parametrize(
    "dates, title",
    [
        pytest.param(lambda today: [today], "信息：", id="alert"),
        pytest.param(lambda today: [], NOTICE_TITLE, id="notice"),
    ],
)
def test_keys_on_main_window_behind_an_open_message_box(site, app, today, dates, title):
    site.set_page(BEIJING, dates=dates(today))
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    # The click that picks the region leaves the focus on the drop-down; a
    # Tab that got through would move it to the settle box.
    app.pick_region("北京", "click")
    box = app.wait_alert(CHECK_TIMEOUT, title=title)

    # The window manager keeps MainWindow from being activated behind the
    # box; give it the input focus directly, as a laxer one would.
    app.desktop.run(["xdotool", "windowfocus", "--sync", str(window["id"])], timeout=10, check=True)
    assert not settle_box_focused(app)
    for key in ("Escape", "Tab", "shift+Tab", "Tab"):
        app.desktop.key(key)
        assert holds_for(lambda: app.proc.poll() is None and app.main_windows(viewable=True)
                         and app.alerts(title) and not settle_box_focused(app), 1.0), f"{key} reached MainWindow"

    app.dismiss_alert(box)
    wait_until(lambda: not app.alerts(title), 20, "the message box to close")
    # The rules are back once the box is gone.
    app.activate(window)
    app.desktop.key("Tab")
    wait_until(lambda: settle_box_focused(app), 10, "Tab to move the focus to the settle box")
    app.desktop.key("Escape")
    assert app.exit_code(30) == 0
