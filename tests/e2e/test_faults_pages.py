# SPDX-License-Identifier: MIT
"""Bad pages: the program never alerts on what the page does not justify, never
misses what it does, says in a notice why a page gave no date, and stays
usable after each of them."""

import json

import pytest

from csrc_testing import timeouts
from conftest import BEIJING, PROGRAM, SHANGHAI, SITE_PORT as PORT, serving
from fault_site_fixture import fault_site  # noqa: F401  fault_site is the module's site
from csrc_testing.fault_site import FaultSite
from csrc_testing.accessibility import texts
from csrc_testing.waits import holds_for, wait_until
from notices import expect_notice

START_TIMEOUT = timeouts.START
CHECK_TIMEOUT = timeouts.CHECK
# Another host on the loopback interface: the same kind of page, not the site's.
OTHER_HOST = "127.0.0.2"


@pytest.fixture
def other_host(request):
    yield from serving(FaultSite(PORT, host=OTHER_HOST), request)


def first_date_script(expression: str, in_list: bool = True) -> str:
    """A page script that writes one entry whose date span holds exactly this text, blanks kept: in the
    span list, or (in_list False) in place of it, so that the page has no list container and its date
    element is read by the date query alone."""
    element, place = (("li", "document.getElementById('list').appendChild(item);") if in_list else
                      ("div", "var list = document.getElementById('list'); list.parentNode.replaceChild(item, list);"))
    return (f"var item = document.createElement('{element}'), date = document.createElement('span');"
            "date.className = 'date'; date.style.whiteSpace = 'pre';"
            f"date.textContent = {expression}; item.appendChild(date);" + place)


def first_date_is(text: str, in_list: bool = True) -> str:
    return first_date_script(json.dumps(text), in_list)


def huge_first_date(today: str) -> str:
    """Today's date followed by four million characters: a huge answer to the date query."""
    return first_date_script(json.dumps(today) + " + 'x'.repeat(4 << 20)")


def pick_and_expect(app, site, path: str, region: str, alerts: bool, notice: str | None = None,
                    reads_date: bool = False) -> None:
    """Pick a region; on `alerts` wait for the alert naming it and dismiss it, else see that none comes
    (after the notice giving this reason, when one is expected).

    reads_date: the page has an entry's date for the check to read, so the
    end of the check is seen (the page reports the read) before no alert is
    taken for an answer; a notice ends the check visibly; a page with neither
    gets a fixed time instead."""
    reads_before = len(site.date_reads())
    app.pick_region(region, "click")
    if notice:
        expect_notice(app, CHECK_TIMEOUT, region, notice)
    if alerts:
        alert = app.wait_alert(CHECK_TIMEOUT)
        assert f"{region}证监会今日有处罚更新" in texts(alert)
        app.dismiss_alert(alert)
        wait_until(lambda: not app.alerts(), timeouts.CONTROL, "the alert to close")
    elif notice:
        # The comparison gave the notice; nothing follows it.
        assert holds_for(lambda: not app.alerts(), 2.0), "no alert after the notice"
    elif reads_date:
        assert site.wait_for_date_read(path, CHECK_TIMEOUT, after=reads_before), "the check read the page's date"
        # The comparison follows the read at once.
        assert holds_for(lambda: not app.alerts(), 2.0), "no alert: the page does not show today's entry first"
    else:
        key = path.split("?")[0]
        assert site.wait_for(lambda asked, served: any(p.split("?")[0] == key for p in served), CHECK_TIMEOUT)
        # The poll, the 1 s settle delay and the check are over well within this.
        assert holds_for(lambda: not app.alerts(), 5.0), "no alert: the page does not show today's entry first"


# 北京's list at another address of the site: the same channel.
MOVED_BEIJING = "/beijing/moved/zfxxgk_zdgk.shtml?channelid=" + BEIJING.split("channelid=")[1]

# Each case: what the page at 北京 does, whether the check may alert on it,
# the reason its notice gives when no date could be read (t: today's date),
# and whether the page has a date for the check to read.
NO_DATE = "页面上没有找到日期"
PAGE_CASES = [
    pytest.param(lambda t, y: dict(page=dict(dates=[t])), True, None, True, id="control-first-entry-today"),
    pytest.param(lambda t, y: dict(page=dict(dates=[t], status=404)), False, "网页返回 HTTP 404", False,
                 id="http-404"),
    pytest.param(lambda t, y: dict(page=dict(dates=[t], status=500)), False, "网页返回 HTTP 500", False,
                 id="http-500"),
    # The clean-up statements fail without the page's jQuery; the list is read with the DOM alone.
    pytest.param(lambda t, y: dict(page=dict(dates=[t]), fault=dict(jquery=False)), True, None, True,
                 id="without-jquery"),
    pytest.param(lambda t, y: dict(page=dict(dates=[])), False, NO_DATE, False, id="no-date-span"),
    # The date query alone compares its answer as it comes: nothing is trimmed.
    pytest.param(lambda t, y: dict(page=dict(dates=[]), fault=dict(script=first_date_is(" " + t, in_list=False))),
                 False, "页面上的日期格式不对： {t}", True, id="blank-before-date-in-no-list"),
    pytest.param(lambda t, y: dict(page=dict(dates=[]), fault=dict(script=first_date_is(t + "\n", in_list=False))),
                 False, "页面上的日期格式不对：{t} ", True, id="line-break-after-date-in-no-list"),
    # A list's date is read whatever the blanks around it.
    pytest.param(lambda t, y: dict(page=dict(dates=[]), fault=dict(script=first_date_is(" " + t))), True, None, True,
                 id="blank-before-date-in-the-list"),
    pytest.param(lambda t, y: dict(page=dict(dates=[]), fault=dict(script=first_date_is(t + "\n"))), True, None,
                 True, id="line-break-after-date-in-the-list"),
    # The newest entry counts: an older one may be pinned on top.
    pytest.param(lambda t, y: dict(page=dict(dates=[y, t])), True, None, True, id="second-entry-today"),
    pytest.param(lambda t, y: dict(page=dict(dates=[y, "2023-11-20"])), False, None, True, id="no-entry-today"),
    pytest.param(lambda t, y: dict(page=dict(dates=[]), fault=dict(script=huge_first_date(t))), False,
                 "页面上的日期格式不对：{t}" + "x" * 29 + "…", True, id="huge-date-text"),
    pytest.param(lambda t, y: dict(page=dict(dates=[t]),
                                   fault=dict(redirect_to=f"http://127.0.0.1:{PORT}{MOVED_BEIJING}"), moved_today=True),
                 True, None, True, id="control-redirect-within-site"),
    # Another region's list, dated today, is not this region's news.
    pytest.param(lambda t, y: dict(page=dict(dates=[y]), fault=dict(redirect_to=f"http://127.0.0.1:{PORT}{SHANGHAI}"),
                                   shanghai_today=True), False, "显示的不是该地区的列表页", True,
                 id="redirect-to-another-regions-list"),
]


@pytest.mark.parametrize("case, alerts, notice, reads_date", PAGE_CASES)
def test_region_page_fault(site, app, today, yesterday, case, alerts, notice, reads_date):
    setup = case(today, yesterday)
    site.set_page(BEIJING, **setup["page"])
    if "fault" in setup:
        site.set_fault(BEIJING, **setup["fault"])
    if setup.get("shanghai_today"):
        site.set_page(SHANGHAI, dates=[today])
    if setup.get("moved_today"):
        site.set_page(MOVED_BEIJING, dates=[today])
    app.start()
    app.wait_main_window(START_TIMEOUT)

    pick_and_expect(app, site, BEIJING, "北京", alerts, notice and notice.format(t=today), reads_date)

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
    expect_notice(app, CHECK_TIMEOUT, "北京", f"显示的网页不在 http://127.0.0.1:{PORT} 上")
    assert holds_for(lambda: not app.alerts(), 5.0), "an alert must rest on the site's own page"

    site.set_page(SHANGHAI, dates=[today])
    pick_and_expect(app, site, SHANGHAI, "上海", True)


def test_site_down_at_start_then_up(app, today):
    # Nothing listens on the site's port: the head-office page cannot load,
    # which a notice says before the window appears.
    app.start()
    expect_notice(app, START_TIMEOUT, "证监会总站")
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
    # The page answers only after 20 s, within the loading bound; the poll
    # goes on meanwhile.
    site.set_page(BEIJING, dates=[today], page_delay_ms=20_000)
    app.start()
    app.wait_main_window(START_TIMEOUT)
    app.pick_region("北京", "click")
    assert site.wait_for(lambda requests, served: any(p.startswith("/beijing/") for p in requests), 30)

    app.set_settle_text("2")  # typed, and read back, while the page is still on its way
    assert not any(p.startswith("/beijing/") for p in site.served)
    alert = app.wait_alert(20 + CHECK_TIMEOUT)
    assert "北京证监会今日有处罚更新" in texts(alert)
