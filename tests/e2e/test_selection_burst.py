# SPDX-License-Identifier: MIT
"""A burst of selections: the program handles every pick, alerts only on the
page picked last, and can be closed, ending with code 0."""

import time

from csrc_testing import timeouts
from conftest import SHANGHAI
from fault_site_fixture import fault_site, close_main_window  # noqa: F401  fault_site is the module's site
from csrc_testing.accessibility import texts

START_TIMEOUT = timeouts.START


def test_burst_of_selections_ends_on_the_last_page(site, app, today):
    # Only the page picked last is dated today, and it loads a little late.
    site.set_page(SHANGHAI, dates=[today], page_delay_ms=300)
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    picks = ["河北", "北京", "吉林", "天津", "黑龙江", "内蒙古", "山西", "辽宁", "上海"]
    for name in picks:
        app.pick_region(name, "click")

    alerts = 0
    while True:
        try:
            alert = app.wait_alert(15 if alerts == 0 else 6)
        except AssertionError:
            if alerts == 0:
                raise
            break
        assert "上海证监会今日有处罚更新" in texts(alert), "every alert names the page it read"
        alerts += 1
        app.dismiss_alert(alert)
        time.sleep(1.0)  # the resumed flows may show the next alert at once
    pages = [p.split("?")[0] for p in site.page_requests()]
    assert pages[-1] == SHANGHAI.split("?")[0]
    assert app.main_windows(viewable=True)
    close_main_window(app, window)
    assert app.exit_code(timeouts.EXIT) == 0
