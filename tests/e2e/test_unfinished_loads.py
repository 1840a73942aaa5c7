# SPDX-License-Identifier: MIT
"""Pages that never finish loading: each is checked once the loading bound has
passed, as it then stands, and the tool stays usable while it waits."""

import os
import time

import pytest

from conftest import BEIJING, HEAD_OFFICE, SHANGHAI
from fault_site_fixture import fault_site  # noqa: F401  fault_site is the module's site
from csrc_testing import timeouts
from csrc_testing.accessibility import texts
from csrc_testing.program import App
from csrc_testing.waits import holds_for
from notices import expect_notice

START_TIMEOUT = timeouts.START
CHECK_TIMEOUT = timeouts.CHECK


def log_lines(app) -> list[str]:
    # The whole output: the toolkit's warnings can push a line out of app.log()'s tail.
    return [line for line in app.log_path.read_text(errors="replace").splitlines() if line.startswith("check of ")]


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
    read = f"newest date {today} (from the list's span.date), today"
    assert any(line.startswith("check of 证监会总站 at ") and line.endswith(read) for line in log_lines(app)), app.log()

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


def test_page_that_never_finishes_loading_leaves_the_tool_usable(site, app, today):
    # A resource of the page is never answered: its load never ends, so its
    # check waits for the loading bound (30 s), well after what follows.
    site.set_page(BEIJING, dates=[today])
    site.set_fault(BEIJING, script="document.write('<img src=\"/stall?ms=110000\">');")
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    app.pick_region("北京", "click")
    assert site.wait_for(lambda requests, served: any(p.startswith("/stall") for p in requests), CHECK_TIMEOUT)
    assert holds_for(lambda: not app.alerts(), 4.0)

    # A new pick runs in full inside the endless poll. That poll then ends on
    # the new page and checks it, and its pass reaches 上海's row with 上海
    # selected and checks it once more: three alerts, each naming 上海.
    site.set_page(SHANGHAI, dates=[today])
    app.pick_region("上海", "click")
    shown = 0
    while True:
        try:
            alert = app.wait_alert(CHECK_TIMEOUT if shown == 0 else 8)
        except AssertionError:
            break
        assert "上海证监会今日有处罚更新" in texts(alert)
        shown += 1
        app.dismiss_alert(alert)
        time.sleep(1.0)  # the next alert may follow at once
    assert shown == 3
    app.desktop.run(["wmctrl", "-i", "-c", hex(window["id"])], check=True)
    assert app.exit_code(timeouts.EXIT) == 0
