# SPDX-License-Identifier: MIT
"""Closing the window ends the program with exit code 0, whatever it is
waiting for at the time."""

import time

import pytest

from conftest import BEIJING, PROGRAM, SHANGHAI
from fault_site_fixture import fault_site, served  # noqa: F401  fault_site is the module's site
from csrc_testing import timeouts
from csrc_testing.waits import holds_for, wait_until

START_TIMEOUT = timeouts.START
CHECK_TIMEOUT = timeouts.CHECK
BEIJING_LIST = "/searchList/" + PROGRAM.region("北京").channel
SHANGHAI_LIST = "/searchList/" + PROGRAM.region("上海").channel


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


@pytest.mark.parametrize("moment", ["in-a-later-poll", "in-a-nested-settle-wait"])
def test_close_during_a_wait(site, app, today, moment):
    # Every page is dated today: a check that got through would alert.
    app_pages = {BEIJING: dict(dates=[today]), SHANGHAI: dict(dates=[today])}
    if moment == "in-a-later-poll":
        app_pages[BEIJING]["page_delay_ms"] = 30_000
    for path, page in app_pages.items():
        site.set_page(path, **page)
    app.start()
    window = app.wait_main_window(START_TIMEOUT)

    if moment == "in-a-later-poll":
        app.pick_region("北京", "click")
        assert site.wait_for(lambda requests, answered: any(p.startswith("/beijing/") for p in requests), 30)
    else:
        app.set_settle_text("6")
        app.pick_region("北京", "click")
        assert site.wait_for(served(BEIJING_LIST), CHECK_TIMEOUT)
        app.pick_region("上海", "click")  # nested inside 北京's settle wait
        assert site.wait_for(served(SHANGHAI_LIST), CHECK_TIMEOUT)

    closed = time.monotonic()
    close_window(app, window, "wm-close-request")
    # The wait ends once the window is gone; every flow stops without a check.
    assert app.exit_code(timeouts.EXIT) == 0
    assert time.monotonic() - closed < 30


def test_close_request_while_an_alert_is_open(site, app, today):
    site.set_page(BEIJING, dates=[today])
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    app.pick_region("北京", "click")
    alert = app.wait_alert(CHECK_TIMEOUT)

    # The alert is modal to every window of the program: the close box of
    # MainWindow does nothing until it is dismissed.
    close_window(app, window, "wm-close-request")
    assert holds_for(lambda: app.proc.poll() is None and app.alerts() and app.main_windows(viewable=True), 2.0)
    app.dismiss_alert(alert)
    wait_until(lambda: not app.alerts(), timeouts.CONTROL, "the alert to close")
    close_window(app, window, "wm-close-request")
    assert app.exit_code(timeouts.EXIT) == 0
