# SPDX-License-Identifier: MIT
"""Start-up: the head-office page is checked while the window is still hidden."""

import pytest

from csrc_testing import timeouts
from conftest import HEAD_OFFICE, _today, _yesterday
from csrc_testing.accessibility import find_nodes, texts
from csrc_testing.waits import holds_for, wait_until
from notices import expect_notice

START_TIMEOUT = timeouts.START
ALERT_TEXT = "证监会总站证监会今日有处罚更新"


@pytest.mark.parametrize(
    "page, alerts, notice",
    [
        pytest.param(dict(dates=[_today(), _yesterday()]), True, None, id="first-entry-today"),
        pytest.param(dict(dates=[_today()], page_delay_ms=2500), True, None, id="slow-page-first-entry-today"),
        pytest.param(dict(dates=[_today()], list_delay_ms=400), True, None, id="list-filled-within-settle-delay"),
        # The newest entry counts, not the first: an older one may be pinned on top.
        pytest.param(dict(dates=[_yesterday(), _today()]), True, None, id="older-entry-pinned-above-todays"),
        pytest.param(dict(dates=["2023-11-20"]), False, None, id="old-entries"),
        pytest.param(dict(dates=[_today()], status=500), False, "网页返回 HTTP 500", id="server-error"),
        # The site's disclosure lists are tables filled by script, with no span of class date.
        pytest.param(dict(dates=[_today(), _today(), _yesterday()], layout="table"), True, None,
                     id="table-first-entry-today"),
        pytest.param(dict(dates=[_yesterday(), _today()], layout="table"), True, None,
                     id="table-with-an-older-entry-pinned-above-todays"),
        pytest.param(dict(dates=[_yesterday(), "2023-11-20"], layout="table"), False, None, id="table-earlier-day"),
        pytest.param(dict(layout="short"), False, "网页上没有找到处罚列表（网站可能暂时限流，或页面已改版）",
                     id="throttled-short-page"),
    ],
)
def test_start_check(site, app, caption, page, alerts, notice):
    site.set_page(HEAD_OFFICE[1], **page)
    app.start()

    if notice:
        # Told before the window appears, as an alert would be.
        expect_notice(app, START_TIMEOUT, "证监会总站", notice)

    if alerts:
        alert = app.wait_alert(START_TIMEOUT)
        assert ALERT_TEXT in texts(alert)
        assert app.windows(title="信息：", viewable=True), "the alert should be a window of its own on screen"
        assert not app.main_windows(viewable=True), "the main window must stay hidden while the alert is open"
        app.dismiss_alert(alert)
        wait_until(lambda: not app.alerts(), timeouts.CONTROL, "the alert to close")

    window = app.wait_main_window(START_TIMEOUT)
    assert window["title"] == caption
    assert site.page_requests()[0] == HEAD_OFFICE[1]
    if not alerts:
        assert not app.alerts() and not app.windows(title="信息：", viewable=True)
    if page.get("layout") == "table":
        # The log line tells which reader found the date.
        wait_until(lambda: "(from the list's table)" in app.log_path.read_text(errors="replace"), timeouts.CONTROL,
                   "the check's line naming the table")


def test_alert_dismissed_with_enter(site, app, caption, today):
    site.set_page(HEAD_OFFICE[1], dates=[today])
    app.start()
    alert = app.wait_alert(START_TIMEOUT)
    dialog = app.windows(title="信息：", viewable=True)[0]
    app.activate(dialog)
    assert holds_for(lambda: not app.main_windows(viewable=True), 1.0)
    app.desktop.key("Return")
    window = app.wait_main_window(30)
    assert window["title"] == caption
    assert ALERT_TEXT in texts(alert)


def test_first_appearance(site, app, caption):
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    tree = wait_until(lambda: find_nodes(app.tree(), role="combo box", showing=True) and app.tree(), 30,
                      "the window's controls in the accessibility tree")

    # Placed once, centred for its outer size 750 x 783 on the 1920 x 1080 screen; fixed size.
    left, right, top, bottom = app.desktop.frame_extents(window["id"])
    assert (window["x"] - left, window["y"] - top) == (585, 148)
    assert (window["width"], window["height"]) == (742, 752)
    hints = app.desktop.normal_hints(window["id"])
    assert "minimum size: 742 by 752" in hints and "maximum size: 742 by 752" in hints

    labels = [n["name"] for n in find_nodes(tree, role="label", showing=True)]
    assert {"区域选择：", "网页加载后", "秒后进行对比"} <= set(labels)
    (combo,) = find_nodes(tree, role="combo box")
    assert combo["name"] == "证监会总站"
    items = [n["name"] for n in find_nodes(combo, role="menu item")]
    assert len(items) == 37 and items[0] == "证监会总站" and items[9] == "上海"
    (entry,) = find_nodes(tree, role="text")
    assert entry["text"] == "1"
    assert window["title"] == caption
