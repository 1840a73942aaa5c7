# SPDX-License-Identifier: MIT
"""Closing the window ends the program with exit code 0, also while a check waits."""

import time

from csrc_testing import timeouts
from steps import CLEANUP, DATE_QUERY, HEAD_OFFICE, SHANGHAI, select_region, shown_main_window
from csrc_testing.wine import wait_until


def test_closing_ends_the_program_with_code_0(make_app, desktop, caption, yesterday):
    app = make_app()
    app.write_model(default=(0, yesterday), pages={HEAD_OFFICE: (200, yesterday)})
    app.start()
    shown_main_window(desktop, caption)
    desktop.activate(caption)
    desktop.key("alt+F4")  # the window manager's close request, as from the close box
    assert app.wait_exit(20) == 0
    assert app.events()[-1] == ("destroy", "")


def test_closing_during_the_settle_wait_runs_nothing_more(make_app, desktop, caption, yesterday, site_host):
    app = make_app()
    app.write_model(default=(0, yesterday), pages={HEAD_OFFICE: (200, yesterday), SHANGHAI: (300, yesterday)})
    app.start()
    shown_main_window(desktop, caption)
    desktop.activate(caption)
    # An 8-second settle delay, typed into the settle box.
    desktop.key("Tab", "Tab", "End", "BackSpace", "8")
    wait_until(lambda: desktop.main_window().child("Edit").text == "8", timeouts.SHORT, "the settle text 8")
    select_region(desktop, "上海")
    wait_until(lambda: app.events()[-1] == ("script", CLEANUP[-1]) and
               (site_host + SHANGHAI) in [d for e, d in app.events("load")], 10, "the clean-up of 上海's page")
    closed_at = time.monotonic()
    desktop.activate(caption)
    desktop.key("alt+F4")
    assert app.wait_exit(20) == 0
    assert time.monotonic() - closed_at < 8, "the program waited out the settle delay"
    after_shanghai = app.events()[[d for e, d in app.events()].index(site_host + SHANGHAI):]
    assert ("script", DATE_QUERY) not in after_shanghai
    assert after_shanghai[-1] == ("destroy", "")
