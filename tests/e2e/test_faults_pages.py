"""Bad pages: the program never alerts on what the page does not justify, never
misses what it does, and stays usable after each of them."""

import json
import time

import pytest

from csrc_testing import timeouts
from conftest import BEIJING, PROGRAM, SHANGHAI, SITE_PORT as PORT, serving
from csrc_testing.fault_site import FaultSite
from csrc_testing.accessibility import texts
from csrc_testing.waits import holds_for, wait_until

START_TIMEOUT = timeouts.START
CHECK_TIMEOUT = timeouts.CHECK
# Another host on the loopback interface: the same kind of page, not the site's.
OTHER_HOST = "127.0.0.2"


@pytest.fixture
def site(request):
    """The fixture site, able to serve faults."""
    yield from serving(FaultSite(PORT), request)


@pytest.fixture
def other_host(request):
    yield from serving(FaultSite(PORT, host=OTHER_HOST), request)


def first_date_script(expression: str) -> str:
    """A page script that writes one entry whose date span holds exactly this text, blanks kept."""
    return ("var item = document.createElement('li'), date = document.createElement('span');"
            "date.className = 'date'; date.style.whiteSpace = 'pre';"
            f"date.textContent = {expression}; item.appendChild(date);"
            "document.getElementById('list').appendChild(item);")


def first_date_is(text: str) -> str:
    return first_date_script(json.dumps(text))


def huge_first_date(today: str) -> str:
    """Today's date followed by four million characters: a huge answer to the date query."""
    return first_date_script(json.dumps(today) + " + 'x'.repeat(4 << 20)")


def pick_and_expect(app, site, path: str, region: str, alerts: bool, reads_date: bool = False) -> None:
    """Pick a region; on `alerts` wait for the alert naming it and dismiss it, else see that none comes.

    reads_date: the page has an entry's date for the check to read, so the
    end of the check is seen (the page reports the read) before no alert is
    taken for an answer; a page without one gets a fixed time instead."""
    reads_before = len(site.date_reads())
    app.pick_region(region, "click")
    if alerts:
        alert = app.wait_alert(CHECK_TIMEOUT)
        assert f"{region}证监会今日有处罚更新" in texts(alert)
        app.dismiss_alert(alert)
        wait_until(lambda: not app.alerts(), timeouts.CONTROL, "the alert to close")
    elif reads_date:
        assert site.wait_for_date_read(path, CHECK_TIMEOUT, after=reads_before), "the check read the page's date"
        # The comparison follows the read at once.
        assert holds_for(lambda: not app.alerts(), 2.0), "no alert: the page does not show today's entry first"
    else:
        key = path.split("?")[0]
        assert site.wait_for(lambda asked, served: any(p.split("?")[0] == key for p in served), CHECK_TIMEOUT)
        # The poll, the 1 s settle delay and the failing query of a page
        # without a date are over well within this.
        assert holds_for(lambda: not app.alerts(), 5.0), "no alert: the page does not show today's entry first"


# Each case: what the page at 北京 does, whether the check may alert on it,
# and whether the page has a date for the check to read.
PAGE_CASES = [
    pytest.param(lambda t, y: dict(page=dict(dates=[t])), True, True, id="control-first-entry-today"),
    pytest.param(lambda t, y: dict(page=dict(dates=[t], status=404)), False, False, id="http-404"),
    pytest.param(lambda t, y: dict(page=dict(dates=[t], status=500)), False, False, id="http-500"),
    pytest.param(lambda t, y: dict(page=dict(dates=[t]), fault=dict(jquery=False)), False, False,
                 id="without-jquery"),
    pytest.param(lambda t, y: dict(page=dict(dates=[])), False, False, id="no-date-span"),
    pytest.param(lambda t, y: dict(page=dict(dates=[]), fault=dict(script=first_date_is(" " + t))), False, True,
                 id="blank-before-date"),
    pytest.param(lambda t, y: dict(page=dict(dates=[]), fault=dict(script=first_date_is(t + "\n"))), False, True,
                 id="line-break-after-date"),
    pytest.param(lambda t, y: dict(page=dict(dates=[y, t])), False, True, id="second-entry-today"),
    pytest.param(lambda t, y: dict(page=dict(dates=[]), fault=dict(script=huge_first_date(t))), False, True,
                 id="huge-date-text"),
    pytest.param(lambda t, y: dict(page=dict(dates=[t]), fault=dict(redirect_to=f"http://127.0.0.1:{PORT}{SHANGHAI}"),
                                   shanghai_today=True), True, True, id="control-redirect-within-site"),
]


@pytest.mark.parametrize("case, alerts, reads_date", PAGE_CASES)
def test_region_page_fault(site, app, today, yesterday, case, alerts, reads_date):
    setup = case(today, yesterday)
    site.set_page(BEIJING, **setup["page"])
    if "fault" in setup:
        site.set_fault(BEIJING, **setup["fault"])
    if setup.get("shanghai_today"):
        site.set_page(SHANGHAI, dates=[today])
    app.start()
    app.wait_main_window(START_TIMEOUT)

    pick_and_expect(app, site, BEIJING, "北京", alerts, reads_date)

    # Whatever the page did, the next region is loaded and checked as usual.
    site.set_page(SHANGHAI, dates=[today])
    pick_and_expect(app, site, SHANGHAI, "上海", True)
    assert app.main_windows(viewable=True)


def test_redirect_to_another_host_never_alerts(site, other_host, app, today):
    # The other host serves a perfectly good list page dated today; it is
    # simply not the regulator's.
    site.set_fault(BEIJING, redirect_to=f"http://{OTHER_HOST}:{PORT}{BEIJING}")
    other_host.set_page(BEIJING, dates=[today])
    app.start()
    app.wait_main_window(START_TIMEOUT)

    app.pick_region("北京", "click")
    assert other_host.wait_for(lambda asked, served: any(p.startswith("/searchList/") for p in served),
                               CHECK_TIMEOUT), "the redirect was followed and the other page filled its list"
    assert holds_for(lambda: not app.alerts(), 5.0), "an alert must rest on the site's own page"

    site.set_page(SHANGHAI, dates=[today])
    pick_and_expect(app, site, SHANGHAI, "上海", True)


def test_site_down_at_start_then_up(app, today):
    # Nothing listens on the site's port: the head-office page cannot load.
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    assert window["title"].startswith(PROGRAM.caption_prefix)
    assert holds_for(lambda: not app.alerts(), 3.0)

    up = FaultSite(PORT).start()
    try:
        up.set_page(SHANGHAI, dates=[today])
        pick_and_expect(app, up, SHANGHAI, "上海", True)
    finally:
        up.stop()


def test_slow_page_keeps_the_poll_going_and_the_window_responsive(site, app, today):
    # The page answers only after 30 s; the poll goes on meanwhile.
    site.set_page(BEIJING, dates=[today], page_delay_ms=30_000)
    app.start()
    app.wait_main_window(START_TIMEOUT)
    app.pick_region("北京", "click")
    assert site.wait_for(lambda requests, served: any(p.startswith("/beijing/") for p in requests), 30)

    app.set_settle_text("2")  # typed, and read back, while the page is still on its way
    assert not any(p.startswith("/beijing/") for p in site.served)
    alert = app.wait_alert(30 + CHECK_TIMEOUT)
    assert "北京证监会今日有处罚更新" in texts(alert)


def test_page_that_never_finishes_loading_leaves_the_tool_usable(site, app, today):
    # A resource of the page is never answered: the page shows its list but
    # its load never ends, so its check never runs.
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
