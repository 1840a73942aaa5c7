# SPDX-License-Identifier: MIT
"""A check that cannot read a date says so in a notice, names the reason, and
leaves the tool as usable as before; the alert still comes when the page does
show today's entry first."""

import os
import time

import pytest

from conftest import BEIJING, HEAD_OFFICE, PROGRAM, SHANGHAI, SITE_PORT as PORT, serving
from csrc_testing.fault_site import FaultSite
from csrc_testing.accessibility import texts
from csrc_testing.program import App
from csrc_testing.waits import holds_for, wait_until
from notices import NOTICE_TITLE, SLOW_LIST_HINT, expect_notice, notice_line

START_TIMEOUT = 90
CHECK_TIMEOUT = 60


@pytest.fixture
def site(request):
    """The fixture site, able to serve faults."""
    yield from serving(FaultSite(PORT), request)


def expect_alert(app, timeout: float, region: str) -> None:
    alert = app.wait_alert(timeout)
    assert f"{region}证监会今日有处罚更新" in texts(alert)
    app.dismiss_alert(alert)
    wait_until(lambda: not app.alerts(), 20, "the alert to close")


def log_lines(app) -> list[str]:
    # The whole output: the toolkit's warnings can push a line out of app.log()'s tail.
    return [line for line in app.log_path.read_text(errors="replace").splitlines() if line.startswith("check of ")]


@pytest.mark.parametrize(
    "page, reason",
    [
        pytest.param(dict(dates=[]), "页面上没有找到日期", id="no-date-element"),
        pytest.param(dict(dates=["2026/01/05"]), "页面上的日期格式不对：2026/01/05", id="date-of-another-form"),
        pytest.param(dict(status=404), "网页返回 HTTP 404", id="bureau-page-404"),
    ],
)
def test_bureau_page_without_a_readable_date(site, app, today, page, reason):
    site.set_page(BEIJING, **page)
    app.start()
    app.wait_main_window(START_TIMEOUT)

    app.pick_region("北京", "click")
    message = expect_notice(app, CHECK_TIMEOUT, "北京", reason)
    if reason == "页面上没有找到日期":
        assert message == notice_line("北京", reason) + "\n" + SLOW_LIST_HINT
    assert not app.alerts()
    wait_until(lambda: any(line.startswith("check of 北京 at ") and "no date read" in line
                           for line in log_lines(app)), 10, "the check's line on standard error")

    site.set_page(SHANGHAI, dates=[today])
    app.pick_region("上海", "click")
    expect_alert(app, CHECK_TIMEOUT, "上海")
    assert app.main_windows(viewable=True)


def test_refused_connection_at_start_is_told_before_the_window_appears(app, today):
    # Nothing listens on the site's port. The notice says so in Chinese; the
    # log line keeps the engine's own words.
    app.start()
    expect_notice(app, START_TIMEOUT, "证监会总站", "网页打不开：网站拒绝连接")
    (line,) = wait_until(lambda: log_lines(app), 10, "the check's line on standard error")
    opening = f"check of 证监会总站 at {PROGRAM.regions[0].address}: no date read: the page could not be opened: "
    assert line.startswith(opening) and line.endswith(": Connection refused"), line
    window = app.wait_main_window(30)
    assert "今天日期" in window["title"]

    up = FaultSite(PORT).start()
    try:
        up.set_page(SHANGHAI, dates=[today])
        app.pick_region("上海", "click")
        expect_alert(app, CHECK_TIMEOUT, "上海")
    finally:
        up.stop()


def test_notice_at_start_keeps_the_window_hidden_until_dismissed(site, app):
    site.set_page(HEAD_OFFICE[1], dates=[])
    app.start()
    app.wait_alert(START_TIMEOUT, title=NOTICE_TITLE)
    assert app.windows(title=NOTICE_TITLE, viewable=True), "the notice is a window of its own on screen"
    assert holds_for(lambda: not app.main_windows(viewable=True), 1.0)
    expect_notice(app, 10, "证监会总站", "页面上没有找到日期")
    app.wait_main_window(30)


def test_late_list_with_no_settle_wait_then_with_three_seconds(site, app, today):
    # The list arrives 1.5 s after the page has loaded.
    site.set_page(BEIJING, dates=[today], list_delay_ms=1500)
    app.start()
    app.wait_main_window(START_TIMEOUT)

    app.set_settle_text("0")
    app.pick_region("北京", "click")
    message = expect_notice(app, CHECK_TIMEOUT, "北京", "页面上没有找到日期")
    assert message.endswith(SLOW_LIST_HINT), "the notice says what to do about it"
    assert not app.alerts()

    app.set_settle_text("3")
    app.pick_region("北京", "click")
    expect_alert(app, CHECK_TIMEOUT, "北京")
    assert not app.alerts(NOTICE_TITLE)


@pytest.fixture
def short_bound_app(desktop, request):
    """The program built with a short loading bound."""
    program = App(desktop, os.environ["CSRC_MONITOR_SHORT_BOUND_BIN"])
    yield program
    if program.proc is not None:
        if getattr(request.node, "failed_call", False):
            print(f"\nprogram output:\n{program.log()}")
        program.stop()


STALLED_IMAGE = "document.write('<img src=\"/stall?ms=110000\">');"


def first_entry_then_stalled_image(date: str) -> str:
    """A page script that writes an entry dated `date` into the list at once, then an image that never
    arrives: the page's load never ends (and so the site's own list script, run on load, never runs)."""
    return ("var item = document.createElement('li'), span = document.createElement('span');"
            f"span.className = 'date'; span.textContent = '{date}'; item.appendChild(span);"
            "document.getElementById('list').appendChild(item);" + STALLED_IMAGE)


def test_head_office_page_that_never_finishes_loading_is_checked_at_the_bound(site, short_bound_app, today):
    bound = int(os.environ["CSRC_TEST_LOAD_BOUND_SECONDS"])
    site.set_page(HEAD_OFFICE[1], dates=[])
    site.set_fault(HEAD_OFFICE[1], script=first_entry_then_stalled_image(today))
    app = short_bound_app
    app.start()
    assert site.wait_for(lambda requests, served: any(p.startswith("/stall") for p in requests), START_TIMEOUT)
    stalled = time.monotonic()

    # The page shows its list but never ends loading: at the bound it is
    # checked as it stands, with the default settle delay of one second.
    alert = app.wait_alert(bound + 1 + 30)
    assert time.monotonic() - stalled >= bound - 1, "checked only once the bound had passed"
    assert "证监会总站证监会今日有处罚更新" in texts(alert)
    assert not app.main_windows(viewable=True), "the window follows the alert, as always"
    app.dismiss_alert(alert)
    window = app.wait_main_window(30)
    assert any(line.startswith("check of 证监会总站 at ") and line.endswith(f"newest date {today} (from span.date), today")
               for line in log_lines(app)), app.log()

    app.desktop.run(["wmctrl", "-i", "-c", hex(window["id"])], check=True)
    assert app.exit_code(30) == 0


def test_bureau_page_that_never_finishes_and_shows_no_date(site, short_bound_app):
    bound = int(os.environ["CSRC_TEST_LOAD_BOUND_SECONDS"])
    site.set_page(BEIJING, dates=[])
    site.set_fault(BEIJING, script=STALLED_IMAGE)
    app = short_bound_app
    app.start()
    app.wait_main_window(START_TIMEOUT)
    app.pick_region("北京", "click")
    expect_notice(app, bound + CHECK_TIMEOUT, "北京", f"网页在 {bound} 秒内没有加载完成")
    assert app.main_windows(viewable=True)
