# SPDX-License-Identifier: MIT
"""Closing the window ends the program with exit code 0."""

import pytest

from conftest import BEIJING, PROGRAM
from csrc_testing import timeouts
from csrc_testing.waits import holds_for

START_TIMEOUT = timeouts.START
CHECK_TIMEOUT = timeouts.CHECK
BEIJING_LIST = "/searchList/" + PROGRAM.region("北京").channel


def close_window(app, window: dict, way: str) -> None:
    if way == "wm-close-request":
        # What the close box does: the window manager asks the window to close.
        app.desktop.run(["wmctrl", "-i", "-c", hex(window["id"])], check=True)
    elif way == "Escape-with-list-open":
        app.activate(window)
        app.open_drop_down()
        app.desktop.key("Escape")
    else:
        app.activate(window)
        app.desktop.key(way)


@pytest.mark.parametrize("way", ["wm-close-request", "alt+F4", "Escape", "Escape-with-list-open"])
def test_close_ends_program_with_code_0(site, app, way):
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    close_window(app, window, way)
    assert app.exit_code(timeouts.EXIT) == 0


def test_shift_escape_does_not_close(site, app):
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    app.activate(window)
    app.desktop.key("shift+Escape")
    assert holds_for(lambda: app.proc.poll() is None and app.main_windows(viewable=True), 2.0)
    close_window(app, window, "Escape")
    assert app.exit_code(timeouts.EXIT) == 0


def test_close_during_settle_wait_shows_no_alert(site, app, today):
    site.set_page(BEIJING, dates=[today])
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    app.set_settle_text("6")
    app.pick_region("北京", "keys")
    assert site.wait_for(lambda asked, served: any(p.startswith(BEIJING_LIST) for p in served),
                         CHECK_TIMEOUT)

    close_window(app, window, "alt+F4")

    # The settle wait runs out and the check stops without reading the page:
    # an alert would keep the program running until dismissed.
    assert app.exit_code(timeouts.EXIT) == 0
