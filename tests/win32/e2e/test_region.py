# SPDX-License-Identifier: MIT
"""Picking a region in the drop-down: its page is loaded and checked, nested selections included."""

import time

import pytest

from csrc_testing import timeouts
from steps import (ALERT_TITLE, BEIJING, CLEANUP, DATE_QUERY, HEAD_OFFICE, NOTICE, READING, SHANGHAI, box_shown,
                   dismiss_box, page_loads, select_region, shown_main_window)
from csrc_testing.wine import wait_until


def test_selecting_shanghai_loads_its_page_and_alerts(make_app, desktop, today, yesterday, caption, site_host):
    app = make_app()
    app.write_model(default=(0, yesterday), pages={HEAD_OFFICE: (300, yesterday), SHANGHAI: (800, today)})
    app.start()
    shown_main_window(desktop, caption)
    first = len(app.events())

    select_region(desktop, "上海")

    assert box_shown(desktop, ALERT_TITLE) == "上海" + NOTICE
    after = app.events()[first:]
    assert [d for e, d in after if e == "load"] == [site_host + SHANGHAI]
    assert [d for e, d in after if e == "script"] == CLEANUP + READING
    assert desktop.main_window().child("ComboBox").text == "上海"
    dismiss_box(desktop, ALERT_TITLE)
    # The other 36 rows match nothing: no further load, no further alert.
    time.sleep(1.5)
    assert page_loads(app)[1:] == [site_host + SHANGHAI]
    assert desktop.message_boxes() == []


@pytest.mark.parametrize(
    "first, second, slow, fast, checks, loads",
    [
        # B's row after A's: B's check inside A's poll, A's check on B's page,
        # then A's pass reaches B's row and loads B again.
        ("北京", "上海", BEIJING, SHANGHAI, 3, [BEIJING, SHANGHAI, SHANGHAI]),
        # B's row before A's: A's pass is past it, so no further load.
        ("上海", "北京", SHANGHAI, BEIJING, 2, [SHANGHAI, BEIJING]),
    ],
    ids=["later-row-checked-three-times", "earlier-row-checked-twice"],
)
def test_a_selection_during_a_load_runs_inside_it(make_app, desktop, today, yesterday, caption, site_host,
                                                  first, second, slow, fast, checks, loads):
    app = make_app()
    app.write_model(default=(0, yesterday), pages={HEAD_OFFICE: (200, yesterday), slow: (6000, yesterday),
                                                   fast: (300, today)})
    app.start()
    shown_main_window(desktop, caption)
    start = len(app.events())

    select_region(desktop, first)
    wait_until(lambda: any(d == site_host + slow for e, d in app.events("load")), timeouts.SHORT,
               f"{first}'s page to start")
    select_region(desktop, second)

    for shown in range(checks):
        assert box_shown(desktop, ALERT_TITLE) == second + NOTICE, f"alert {shown + 1} of {checks}"
        dismiss_box(desktop, ALERT_TITLE)
    time.sleep(1.5)
    assert desktop.message_boxes() == []
    after = app.events()[start:]
    assert [d for e, d in after if e == "load"] == [site_host + p for p in loads]
    assert sum(1 for e, d in after if d == DATE_QUERY) == checks
