"""Picking a region in the drop-down loads that region's list page and checks it."""

import pytest

from conftest import BEIJING as BEIJING_PATH, HEAD_OFFICE, PROGRAM, SHANGHAI as SHANGHAI_PATH
from csrc_testing import timeouts
from csrc_testing.accessibility import find_nodes, texts
from csrc_testing.waits import holds_for, wait_until

START_TIMEOUT = timeouts.START
CHECK_TIMEOUT = timeouts.CHECK
SHANGHAI = ("上海", SHANGHAI_PATH)
BEIJING = ("北京", BEIJING_PATH)


def start_without_alert(site, app):
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    assert not app.alerts()
    return window


@pytest.mark.parametrize("way", ["click", "keys"])
def test_pick_shanghai_loads_its_page_and_alerts(site, app, today, way):
    site.set_page(SHANGHAI[1], dates=[today, "2023-10-08"])
    start_without_alert(site, app)
    assert site.page_requests() == [HEAD_OFFICE[1]]

    app.pick_region("上海", way)

    alert = app.wait_alert(CHECK_TIMEOUT)
    assert "上海证监会今日有处罚更新" in texts(alert)
    assert site.page_requests() == [HEAD_OFFICE[1], SHANGHAI[1]]
    (combo,) = find_nodes(app.tree(), role="combo box")
    assert combo["name"] == "上海"
    app.dismiss_alert(alert)
    wait_until(lambda: not app.alerts(), 20, "the alert to close")
    assert app.main_windows(viewable=True)


@pytest.mark.parametrize(
    "settle_text, alerts",
    [
        pytest.param("0", False, id="no-wait-misses-late-list"),
        pytest.param("2", True, id="two-seconds-sees-late-list"),
        pytest.param("2.5", True, id="fraction-sees-late-list"),
    ],
)
def test_settle_delay_decides_whether_late_list_is_seen(site, app, today, settle_text, alerts):
    # The list arrives 1.2 s after the page has loaded; the program reads the
    # first date once the settle delay after loading has passed.
    site.set_page(BEIJING[1], dates=[today], list_delay_ms=1200)
    start_without_alert(site, app)
    app.set_settle_text(settle_text)

    app.pick_region("北京", "keys")

    if alerts:
        alert = app.wait_alert(CHECK_TIMEOUT)
        assert "北京证监会今日有处罚更新" in texts(alert)
    else:
        list_request = "/searchList/" + PROGRAM.region("北京").channel
        assert site.wait_for(lambda asked, served: any(p.startswith(list_request) for p in served), CHECK_TIMEOUT)
        assert holds_for(lambda: not app.alerts(), 3.0), "no alert: the date was read before the list arrived"
    assert site.page_requests() == [HEAD_OFFICE[1], BEIJING[1]]
