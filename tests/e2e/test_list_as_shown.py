# SPDX-License-Identifier: MIT
"""The list read as a real page shows it, whenever it shows it: a list service slower than the
settle delay is waited for, a page laid out at its size before the window is first shown, the
penalty table read before any stray date beside it, and an offline machine told as such."""

import json
import os
import time

import pytest

from conftest import HEAD_OFFICE, PROGRAM
from csrc_testing.accessibility import texts
from csrc_testing.program import App
from csrc_testing.waits import holds_for, wait_until
from notices import NOTICE_TITLE, expect_notice
from test_sweep import sweep

START_TIMEOUT = 90
SWEEP_TIMEOUT = 240


def log_lines(app) -> list[str]:
    return [line for line in app.log_path.read_text(errors="replace").splitlines() if line.startswith("check of ")]


def first_check_line(app) -> str:
    (line,) = wait_until(lambda: log_lines(app)[:1], 30, "the first check's line on standard error")
    return line


def expect_startup_alert(app) -> None:
    alert = app.wait_alert(START_TIMEOUT)
    assert "证监会总站证监会今日有处罚更新" in texts(alert)
    assert not app.main_windows(viewable=True), "the first check ends before the window appears"
    app.dismiss_alert(alert)
    app.wait_main_window(30)


def test_at_start_up_a_list_service_slower_than_the_settle_delay_is_waited_for(site, app, today):
    # The settle box says 1 s; the site's list service answers after 3 s.
    site.set_page(HEAD_OFFICE[1], dates=[today], layout="table", list_delay_ms=3000)
    app.start()
    expect_startup_alert(app)
    assert first_check_line(app).endswith(f"newest date {today} (from the list's table), today")


def test_at_start_up_two_chained_requests_of_the_list_are_waited_for(site, app, today):
    site.set_page(HEAD_OFFICE[1], dates=[today], layout="table", chained=True, list_delay_ms=900)
    app.start()
    expect_startup_alert(app)


@pytest.mark.parametrize("layout", ["table", "span"])
def test_a_clipped_list_is_read_at_start_up_while_the_window_is_hidden(site, app, today, layout):
    # The list sits in a block that clips what does not fit its share of the
    # window's height: laid out at 0 x 0, it would read as empty text.
    site.set_page(HEAD_OFFICE[1], dates=[today], layout=layout, clip=True)
    app.start()
    expect_startup_alert(app)
    assert "格式不对" not in first_check_line(app)


def test_a_box_of_news_dated_today_beside_an_older_list_raises_no_alert(site, app, today):
    site.set_page(HEAD_OFFICE[1], dates=["2023-11-20"], layout="table", side_box=today)
    app.start()
    app.wait_main_window(START_TIMEOUT)
    assert holds_for(lambda: not app.alerts(), 2.0), "no alert for a news item"
    assert first_check_line(app).endswith("newest date 2023-11-20 (from the list's table), not today")


def test_a_refused_list_request_is_told_as_the_site_holding_back(site, app, today):
    site.set_page(HEAD_OFFICE[1], dates=[today], layout="table", list_answers=[{"status": 403}])
    app.start()
    expect_notice(app, START_TIMEOUT, "证监会总站", "列表数据没有取到（网站可能暂时限流）")
    assert "the site may be holding back requests" in first_check_line(app)


def test_a_sweep_reads_every_region_of_a_slow_list_service(desktop, program_path, site, today):
    site.mix_layouts([today, "2023-11-20"], list_delay_ms=1500)
    started = time.monotonic()
    run = sweep(desktop, program_path, "-a", "--json", "--jobs", "4", timeout=SWEEP_TIMEOUT)
    took = time.monotonic() - started
    assert run.returncode == 1, run.stderr
    objects = [json.loads(line) for line in run.stdout.splitlines()]
    assert len(objects) == 37
    assert [o["region"] for o in objects if not o["today"]] == [], run.stderr
    assert all(o["attempts"] == 1 for o in objects), "nothing needed a second attempt"
    assert took < SWEEP_TIMEOUT


def test_a_sweep_tries_a_refused_list_request_once_more(desktop, program_path, site, today):
    beijing = PROGRAM.region("北京")
    site.set_page(beijing.path, dates=[today], list_answers=[{"status": 200, "body": "html"}])
    run = sweep(desktop, program_path, "-a", "--json", "--region", "北京")
    assert run.returncode == 1, run.stderr
    found = json.loads(run.stdout)
    assert (found["today"], found["attempts"]) == (True, 2)
    assert "the data request" in run.stderr and "a web page instead of JSON" in run.stderr, run.stderr


def test_an_offline_sweep_says_so_once_and_tries_nothing_again(desktop):
    # Built for a site whose name no name service resolves, as on a machine without a network.
    program = os.environ["CSRC_MONITOR_UNRESOLVABLE_BIN"]
    started = time.monotonic()
    run = sweep(desktop, program, "-a", "--json", timeout=SWEEP_TIMEOUT)
    took = time.monotonic() - started
    assert run.returncode == 3, run.stderr
    objects = [json.loads(line) for line in run.stdout.splitlines()]
    assert len(objects) == 37
    assert {o["error"] for o in objects} == {"网页打不开：找不到网站（域名无法解析）"}
    assert all(o["attempts"] == 1 for o in objects), "a name that does not resolve is not tried again"
    said = [line for line in run.stderr.splitlines() if "regions failed the same way" in line]
    assert len(said) == 1 and said[0].startswith("csrc-monitor: all 37 regions failed the same way: "), run.stderr
    assert "holding back" not in run.stderr
    assert took < 60, "no pause for a second round"


def test_an_offline_window_says_the_name_cannot_be_found(desktop):
    app = App(desktop, os.environ["CSRC_MONITOR_UNRESOLVABLE_BIN"])
    try:
        app.start()
        expect_notice(app, START_TIMEOUT, "证监会总站", "网页打不开：找不到网站（域名无法解析）")
        app.wait_main_window(30)
        assert not app.alerts(NOTICE_TITLE)
    finally:
        app.stop()
