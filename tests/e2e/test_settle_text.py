# SPDX-License-Identifier: MIT
"""Odd settle texts typed into the box: the program waits what the text says,
and a wait too long to end can still be closed, ending with code 0."""

import pytest

from csrc_testing import timeouts
from conftest import BEIJING, PROGRAM
from fault_site_fixture import fault_site, served, close_main_window  # noqa: F401  fault_site is the module's site
from csrc_testing.accessibility import texts
from csrc_testing.waits import holds_for
from notices import expect_notice

START_TIMEOUT = timeouts.START
CHECK_TIMEOUT = timeouts.CHECK
BEIJING_LIST = "/searchList/" + PROGRAM.region("北京").channel


@pytest.mark.parametrize(
    "settle_text, alerts",
    [
        pytest.param("２", True, id="full-width-two-waits-two-seconds"),
        pytest.param("\u22125", False, id="unicode-minus-five-does-not-wait"),
        pytest.param(" 3s", True, id="blank-three-and-letter-waits-three-seconds"),
    ],
)
def test_typed_settle_text(site, app, today, settle_text, alerts):
    # The page fills its list 1.2 s after the list's data has come, with no
    # request meanwhile: only a wait of more than that sees it.
    site.set_page(BEIJING, dates=[today], fill_delay_ms=1200)
    app.start()
    app.wait_main_window(START_TIMEOUT)
    app.set_settle_text(settle_text)

    app.pick_region("北京", "click")
    if alerts:
        alert = app.wait_alert(CHECK_TIMEOUT)
        assert "北京证监会今日有处罚更新" in texts(alert)
    else:
        expect_notice(app, CHECK_TIMEOUT, "北京", "页面上没有找到日期")
        assert holds_for(lambda: not app.alerts(), 3.0), "no wait: the date was read before the list was filled"


def test_huge_settle_text_waits_until_closed(site, app, today):
    site.set_page(BEIJING, dates=[today])
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    app.set_settle_text("1e400")  # held at the longest delay, about 24.8 days
    app.pick_region("北京", "click")
    assert site.wait_for(served(BEIJING_LIST), CHECK_TIMEOUT)
    assert holds_for(lambda: not app.alerts(), 5.0)
    close_main_window(app, window)
    assert app.exit_code(timeouts.EXIT) == 0
