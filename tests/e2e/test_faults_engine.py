# SPDX-License-Identifier: MIT
"""Engine faults: a web process that dies, a page script that never returns,
pages that open windows. The program never hangs with its window hidden,
never alerts on a page it could not read (it says so in a notice), and stays
usable."""

import time

import pytest

from csrc_testing import timeouts
from conftest import BEIJING, HEAD_OFFICE, SHANGHAI
from fault_site_fixture import fault_site  # noqa: F401  fault_site is the module's site
from csrc_testing.accessibility import texts
from csrc_testing.program import kill_web_processes
from csrc_testing.waits import holds_for, wait_until
from notices import expect_notice

START_TIMEOUT = timeouts.START
CHECK_TIMEOUT = timeouts.CHECK
ENGINE_FAILURE = "浏览器引擎无法启动，无法显示网页。"


def asked(site, path: str, times: int = 1):
    key = path.split("?")[0]
    return lambda requests, served: sum(p.split("?")[0] == key for p in requests) >= times


def list_served(site, path: str, times: int = 1):
    channel = path.split("channelid=")[1] if "channelid=" in path else path.strip("/").split("/")[1]
    return lambda requests, served: sum(p.startswith(f"/searchList/{channel}") for p in served) >= times


def still_usable(app, site, today) -> None:
    """The next region is loaded and checked as usual: its alert comes."""
    site.set_page(SHANGHAI, dates=[today])
    app.pick_region("上海", "click")
    alert = app.wait_alert(CHECK_TIMEOUT)
    assert "上海证监会今日有处罚更新" in texts(alert)
    app.dismiss_alert(alert)
    wait_until(lambda: not app.alerts(), timeouts.CONTROL, "the alert to close")


@pytest.mark.parametrize("kills", [1, 2], ids=["once", "in-both-attempts"])
@pytest.mark.parametrize("moment", ["while-the-page-loads", "while-the-check-waits"])
def test_web_process_killed(site, app, today, moment, kills):
    # 北京 is dated today: any check that read it would alert.
    loading = moment == "while-the-page-loads"
    site.set_page(BEIJING, dates=[today], page_delay_ms=30_000 if loading else 0)
    app.start()
    app.wait_main_window(START_TIMEOUT)
    if not loading:
        app.set_settle_text("8")

    app.pick_region("北京", "click")
    for attempt in range(1, kills + 1):
        ready = asked(site, BEIJING, attempt) if loading else list_served(site, BEIJING, attempt)
        assert site.wait_for(ready, CHECK_TIMEOUT)
        if attempt == kills:
            site.set_page(BEIJING, dates=[today])  # a check made after this one finds the page at once
        kill_web_processes(app)

    if kills == 1:
        # The poll or the settle wait ends on a page that is gone; the check is
        # made once more, in a new process, and reads the page.
        alert = app.wait_alert(CHECK_TIMEOUT)
        assert "北京证监会今日有处罚更新" in texts(alert)
        app.dismiss_alert(alert)
        wait_until(lambda: not app.alerts(), timeouts.CONTROL, "the alert to close")
    else:
        # Once more only: nothing could be read, and the notice says so.
        expect_notice(app, CHECK_TIMEOUT, "北京", "网页没有响应")
    assert holds_for(lambda: app.proc.poll() is None and not app.alerts(), 10.0)
    assert sum(p.split("?")[0] == BEIJING.split("?")[0] for p in site.page_requests()) == 2
    assert app.main_windows(viewable=True)
    if not loading:
        app.set_settle_text("1")
    still_usable(app, site, today)


def test_web_process_killed_during_the_first_load(site, app):
    # The head-office page is held back, so the engine has shown no page yet
    # when its process dies: the program says the engine cannot show pages.
    site.set_page(HEAD_OFFICE[1], page_delay_ms=30_000)
    app.start()
    assert site.wait_for(asked(site, HEAD_OFFICE[1]), START_TIMEOUT)
    kill_web_processes(app)

    notice = app.wait_alert(START_TIMEOUT, title="错误")
    assert ENGINE_FAILURE in texts(notice)
    app.dismiss_alert(notice)
    window = app.wait_main_window(30)
    # No endless hidden poll: the window is there to be closed.
    app.desktop.run(["wmctrl", "-i", "-c", hex(window["id"])], check=True)
    assert app.exit_code(timeouts.EXIT) == 0


def test_page_script_that_never_returns(site, app, today):
    # Once loaded, the page loops for ever: no script of the program can get
    # an answer from it.
    site.set_page(BEIJING, dates=[today])
    site.set_fault(BEIJING, script="window.addEventListener('load', function () {"
                                   " setTimeout(function () { for (;;) {} }, 300); });")
    app.start()
    app.wait_main_window(START_TIMEOUT)

    app.pick_region("北京", "click")
    assert site.wait_for(asked(site, BEIJING), CHECK_TIMEOUT)
    started = time.monotonic()
    # The clean-up waits out its bound, the page's process is stopped and the
    # check fails closed, saying so.
    expect_notice(app, CHECK_TIMEOUT, "北京", "网页没有响应")
    assert holds_for(lambda: app.proc.poll() is None and not app.alerts(), 5.0)
    still_usable(app, site, today)
    assert time.monotonic() - started < 90


def program_windows_besides(app, main_id: int) -> list[dict]:
    """The program's shown top-level windows other than MainWindow, titled or not."""
    found = []
    out = app.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(app.pid)]).stdout.split()
    for wid in map(int, out):
        if wid == main_id:
            continue
        info = app.desktop.run(["xwininfo", "-id", str(wid)]).stdout
        if "Map State: IsViewable" not in info:
            continue

        def field(name: str) -> int:
            return int(info.split(name + ":", 1)[1].split()[0])

        found.append({"id": wid, "x": field("Absolute upper-left X"), "y": field("Absolute upper-left Y"),
                      "width": field("Width"), "height": field("Height")})
    return [w for w in found if w["width"] > 10 and w["height"] > 10]


OPEN_POPUP = ("window.addEventListener('load', function () { setTimeout(function () {"
              " window.open('/popup/page.html', 'popup', 'left=200,top=150,width=420,height=320'); }, 200); });")


def test_popup_during_the_first_check_does_not_open(site, app):
    site.set_fault(HEAD_OFFICE[1], script=OPEN_POPUP)
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    assert holds_for(lambda: not program_windows_besides(app, window["id"]), 3.0)
    assert not any(p.startswith("/popup/") for p in site.requests), "no window was opened, so nothing was loaded"


def test_popup_after_the_first_check_opens_where_asked(site, app):
    site.set_fault(BEIJING, script=OPEN_POPUP)
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    app.pick_region("北京", "click")

    (popup,) = wait_until(lambda: program_windows_besides(app, window["id"]), CHECK_TIMEOUT, "the page's window")
    assert site.wait_for(lambda requests, served: "/popup/page.html" in requests, 20)
    wait_until(lambda: program_windows_besides(app, window["id"])[0]["width"] == 420, timeouts.SHORT,
               "the requested width")
    (popup,) = program_windows_besides(app, window["id"])
    left, right, top, bottom = app.desktop.frame_extents(popup["id"])
    assert (popup["width"], popup["height"]) == (420, 320)
    assert (popup["x"] - left, popup["y"] - top) == (200, 150)
    assert app.main_windows(viewable=True)
