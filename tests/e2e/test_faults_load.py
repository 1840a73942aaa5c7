# SPDX-License-Identifier: MIT
"""Odd settle texts, bursts of selections and closing at every kind of wait:
the program waits what the text says, handles every pick, and can always be
closed, ending with code 0."""

import time

import pytest

from csrc_testing import timeouts
from conftest import BEIJING, PROGRAM, SHANGHAI, SITE_PORT as PORT, serving
from csrc_testing.fault_site import FaultSite
from csrc_testing.accessibility import texts
from csrc_testing.waits import holds_for, wait_until
from notices import expect_notice

START_TIMEOUT = timeouts.START
CHECK_TIMEOUT = timeouts.CHECK
BEIJING_LIST = "/searchList/" + PROGRAM.region("北京").channel
SHANGHAI_LIST = "/searchList/" + PROGRAM.region("上海").channel


@pytest.fixture
def site(request):
    """The fixture site, able to serve faults."""
    yield from serving(FaultSite(PORT), request)


def served(prefix: str):
    return lambda requests, answered: any(p.startswith(prefix) for p in answered)


def close_main_window(app, window: dict) -> None:
    """The close box: the window manager asks MainWindow to close."""
    app.desktop.run(["wmctrl", "-i", "-c", hex(window["id"])], check=True)


@pytest.mark.parametrize(
    "settle_text, alerts",
    [
        pytest.param("２", True, id="full-width-two-waits-two-seconds"),
        pytest.param("\u22125", False, id="unicode-minus-five-does-not-wait"),
        pytest.param(" 3s", True, id="blank-three-and-letter-waits-three-seconds"),
    ],
)
def test_typed_settle_text(site, app, today, settle_text, alerts):
    # The list arrives 1.2 s after the page has loaded: only a wait of more
    # than that sees it.
    site.set_page(BEIJING, dates=[today], list_delay_ms=1200)
    app.start()
    app.wait_main_window(START_TIMEOUT)
    app.set_settle_text(settle_text)

    app.pick_region("北京", "click")
    if alerts:
        alert = app.wait_alert(CHECK_TIMEOUT)
        assert "北京证监会今日有处罚更新" in texts(alert)
    else:
        expect_notice(app, CHECK_TIMEOUT, "北京", "页面上没有找到日期")
        assert site.wait_for(served(BEIJING_LIST), CHECK_TIMEOUT)
        assert holds_for(lambda: not app.alerts(), 3.0), "no wait: the date was read before the list arrived"


def test_huge_settle_text_waits_until_closed(site, app, today):
    site.set_page(BEIJING, dates=[today])
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    app.set_settle_text("1e400")  # held at the longest delay, about 24.8 days
    app.pick_region("北京", "click")
    assert site.wait_for(served(BEIJING_LIST), CHECK_TIMEOUT)
    assert holds_for(lambda: not app.alerts(), 5.0)
    close_main_window(app, window)
    assert app.exit_code(timeouts.EXIT) == 0


def test_burst_of_selections_ends_on_the_last_page(site, app, today):
    # Only the page picked last is dated today, and it loads a little late.
    site.set_page(SHANGHAI, dates=[today], page_delay_ms=300)
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    picks = ["河北", "北京", "吉林", "天津", "黑龙江", "内蒙古", "山西", "辽宁", "上海"]
    for name in picks:
        app.pick_region(name, "click")

    alerts = 0
    while True:
        try:
            alert = app.wait_alert(15 if alerts == 0 else 6)
        except AssertionError:
            if alerts == 0:
                raise
            break
        assert "上海证监会今日有处罚更新" in texts(alert), "every alert names the page it read"
        alerts += 1
        app.dismiss_alert(alert)
        time.sleep(1.0)  # the resumed flows may show the next alert at once
    pages = [p.split("?")[0] for p in site.page_requests()]
    assert pages[-1] == SHANGHAI.split("?")[0]
    assert app.main_windows(viewable=True)
    close_main_window(app, window)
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
    close_main_window(app, window)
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
    close_main_window(app, window)
    assert holds_for(lambda: app.proc.poll() is None and app.alerts() and app.main_windows(viewable=True), 2.0)
    app.dismiss_alert(alert)
    wait_until(lambda: not app.alerts(), timeouts.CONTROL, "the alert to close")
    close_main_window(app, window)
    assert app.exit_code(timeouts.EXIT) == 0
