# SPDX-License-Identifier: MIT
"""Picking a region in the drop-down loads that region's list page and checks it."""

import pytest

from conftest import BEIJING as BEIJING_PATH, HEAD_OFFICE, PROGRAM, SHANGHAI as SHANGHAI_PATH
from csrc_testing import timeouts
from csrc_testing.accessibility import centre, find_nodes, texts
from csrc_testing.waits import holds_for, wait_until
from notices import expect_notice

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
    wait_until(lambda: not app.alerts(), timeouts.CONTROL, "the alert to close")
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
    # The page fills its list 1.2 s after the list's data has come, with no
    # request meanwhile; the program reads the first date once the settle
    # delay after that has passed.
    site.set_page(BEIJING[1], dates=[today], fill_delay_ms=1200)
    start_without_alert(site, app)
    app.set_settle_text(settle_text)

    app.pick_region("北京", "keys")

    if alerts:
        alert = app.wait_alert(CHECK_TIMEOUT)
        assert "北京证监会今日有处罚更新" in texts(alert)
    else:
        # Read before the list was filled: no date, and the notice says so.
        expect_notice(app, CHECK_TIMEOUT, "北京", "页面上没有找到日期")
        assert holds_for(lambda: not app.alerts(), 3.0), "no alert: the date was read before the list was filled"
    assert site.page_requests() == [HEAD_OFFICE[1], BEIJING[1]]


def page_requests_after(site, count: int) -> list[str]:
    return site.page_requests()[count:]


def close_list_beside(app, window: dict) -> None:
    """Close the open list without a choice: click the label in front of the drop-down.

    First the list is seen to follow the pointer (the item under it becomes
    the selected one): from then on it has the pointer to itself, and a
    click outside it closes it."""
    shown = app.selected_index()
    item = next(n for n in find_nodes(app.tree(), role="menu item", showing=True)
                if n["extents"][2] > 1 and n["name"] != PROGRAM.regions[shown].name)
    app.desktop.run(["xdotool", "mousemove", "--sync", *map(str, centre(item))], check=True)
    wait_until(lambda: any("selected" in n["states"]
                           for n in find_nodes(app.tree(), role="menu item", name=item["name"])), timeouts.SHORT,
               f"the list to follow the pointer onto {item['name']}")
    label = next(c for c in PROGRAM.controls if c.text == "区域选择：")
    app.desktop.click(window["x"] + label.centre[0], window["y"] + label.centre[1])
    wait_until(lambda: not find_nodes(app.tree(), role="menu", showing=True), timeouts.CONTROL, "the list to close")


@pytest.mark.parametrize("way", ["click", "keys"])
def test_accepting_the_selected_item_checks_it_again(site, app, today, way):
    # Nothing new at start; the head office then publishes today. Picking the
    # item the drop-down already shows loads and checks its page once more.
    start_without_alert(site, app)
    site.set_page(HEAD_OFFICE[1], dates=[today])
    before = len(site.page_requests())

    app.pick_region(HEAD_OFFICE[0], way)

    alert = app.wait_alert(CHECK_TIMEOUT)
    assert "证监会总站证监会今日有处罚更新" in texts(alert)
    assert page_requests_after(site, before) == [HEAD_OFFICE[1]]


def test_dismissing_the_list_starts_no_check(site, app, today):
    site.set_page(HEAD_OFFICE[1], dates=["2023-10-08"])  # an old entry at start: no alert
    window = start_without_alert(site, app)
    site.set_page(HEAD_OFFICE[1], dates=[today])
    before = len(site.page_requests())

    app.open_drop_down()
    close_list_beside(app, window)

    assert holds_for(lambda: not app.alerts() and page_requests_after(site, before) == [], 3.0), \
        f"a dismissed list started a check: {page_requests_after(site, before)}"
    (combo,) = find_nodes(app.tree(), role="combo box")
    assert combo["name"] == HEAD_OFFICE[0]


def test_every_row_requests_its_own_page(site, app, today):
    # Walk the drop-down from its second row to its last, then back to its
    # first: each pick, by the item's name, asks the site for exactly that
    # row's page, and the check that follows names that row's region.
    for region in PROGRAM.regions:
        site.set_page(region.path, dates=[today])
    site.set_page(HEAD_OFFICE[1], dates=["2023-10-08"])
    window = start_without_alert(site, app)

    menu = app.open_drop_down()
    shown = [n["name"] for n in find_nodes(menu, role="menu item")]
    assert shown == [region.name for region in PROGRAM.regions], "the list shows the table's regions in order"
    close_list_beside(app, window)

    site.set_page(HEAD_OFFICE[1], dates=[today])
    for region in PROGRAM.regions[1:] + PROGRAM.regions[:1]:
        before = len(site.page_requests())
        app.pick_region(region.name, "keys")
        alert = app.wait_alert(CHECK_TIMEOUT)
        assert f"{region.name}证监会今日有处罚更新" in texts(alert), region.name
        assert page_requests_after(site, before) == [region.path], region.name
        app.dismiss_alert(alert)
        wait_until(lambda: not app.alerts(), timeouts.CONTROL, "the alert to close")
