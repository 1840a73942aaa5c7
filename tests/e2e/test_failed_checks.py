# SPDX-License-Identifier: MIT
"""A check that cannot read a date says so in a notice, names the reason, and
leaves the tool as usable as before; the alert still comes when the page does
show today's entry first."""

import time

import pytest

from conftest import BEIJING, HEAD_OFFICE, PROGRAM, SHANGHAI, SITE_PORT as PORT
from fault_site_fixture import fault_site  # noqa: F401  fault_site is the module's site
from csrc_testing.fault_site import FaultSite
from csrc_testing.accessibility import texts
from csrc_testing.screen_reader import ScreenReader
from csrc_testing.waits import holds_for, wait_until
from notices import NOTICE_TITLE, SLOW_LIST_HINT, expect_notice, notice_line

START_TIMEOUT = 90
CHECK_TIMEOUT = 60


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
        pytest.param(dict(dates=["二〇二六年一月五日"]), "页面上的日期格式不对：二〇二六年一月五日",
                     id="date-of-a-form-no-list-writes"),
        pytest.param(dict(status=404), "网页返回 HTTP 404", id="bureau-page-404"),
    ],
)
def test_bureau_page_without_a_readable_date(site, app, today, page, reason):
    site.set_page(BEIJING, **page)
    app.start()
    app.wait_main_window(START_TIMEOUT)

    app.pick_region("北京", "click")
    message = expect_notice(app, CHECK_TIMEOUT, "北京", reason)
    # The list's data came before the settle delay began: a longer one would not help.
    assert message == notice_line("北京", reason)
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


def test_a_page_that_cannot_be_loaded_gives_way_to_the_notices_reason_in_chinese(app):
    """Nothing listens on the site's port: the page area reads what the notice says, with the
    address, as a screen reader finds it; none of the engine's English error page."""
    app.start()
    expect_notice(app, START_TIMEOUT, "证监会总站", "网页打不开：网站拒绝连接")
    app.wait_main_window(30)
    with ScreenReader(app.desktop, app.pid, walk_every=0.5, meet_every=60) as reader:
        time.sleep(3)  # a few walks of the page's objects
        report = reader.stop()
    address = PROGRAM.regions[0].address
    assert report["page_walks"] > 0, report
    assert set(report["page_texts"]) == {"网页打不开：网站拒绝连接", "网址：" + address}, report["page_texts"]


def test_notice_at_start_keeps_the_window_hidden_until_dismissed(site, app):
    site.set_page(HEAD_OFFICE[1], dates=[])
    app.start()
    app.wait_alert(START_TIMEOUT, title=NOTICE_TITLE)
    assert app.windows(title=NOTICE_TITLE, viewable=True), "the notice is a window of its own on screen"
    assert holds_for(lambda: not app.main_windows(viewable=True), 1.0)
    expect_notice(app, 10, "证监会总站", "页面上没有找到日期")
    app.wait_main_window(30)


def test_a_list_slower_than_the_settle_delay_is_waited_for(site, app, today):
    # The list's data comes 2.5 s after the page has loaded; no settle wait at all.
    site.set_page(BEIJING, dates=[today], list_delay_ms=2500)
    app.start()
    app.wait_main_window(START_TIMEOUT)

    app.set_settle_text("0")
    app.pick_region("北京", "click")
    expect_alert(app, CHECK_TIMEOUT, "北京")
    assert not app.alerts(NOTICE_TITLE)


def test_a_list_asked_for_after_the_settle_delay_began_gets_the_hint(site, app, today):
    # The page's script asks for its list only 1.2 s after the page has loaded, once
    # the check has stopped waiting for data (none had been asked for), and the
    # data takes another 3 s: a settle delay of 1.5 s reads the page before.
    site.set_page(BEIJING, dates=[today], request_delay_ms=1200, list_delay_ms=3000)
    app.start()
    app.wait_main_window(START_TIMEOUT)

    app.set_settle_text("1.5")
    app.pick_region("北京", "click")
    message = expect_notice(app, CHECK_TIMEOUT, "北京", "页面上没有找到日期")
    assert message.endswith(SLOW_LIST_HINT), "the notice says what to do about it"
    assert not app.alerts()

    app.set_settle_text("5")
    app.pick_region("北京", "click")
    expect_alert(app, CHECK_TIMEOUT, "北京")
    assert not app.alerts(NOTICE_TITLE)
