# SPDX-License-Identifier: MIT
"""Tab, Shift+Tab and Esc, taken by the main window before any control sees them."""

import pytest

from csrc_testing import timeouts
from steps import BEIJING, HEAD_OFFICE, focused_control, page_loads, shown_main_window
from csrc_testing.wine import wait_until

# From the browser control: each key and where the focus must then be.
FOCUS_WALK = [
    ("Tab", "组合框1"),
    ("Tab", "编辑框1"),
    ("Tab", "浏览器1"),
    ("shift+Tab", "编辑框1"),
    ("shift+Tab", "组合框1"),
    ("shift+Tab", "浏览器1"),
]


def started(make_app, desktop, caption, yesterday):
    app = make_app()
    app.write_model(default=(0, yesterday), pages={HEAD_OFFICE: (200, yesterday)})
    app.start()
    shown_main_window(desktop, caption)
    desktop.activate(caption)
    wait_until(lambda: focused_control(desktop) == "浏览器1", timeouts.SHORT, "the focus on the browser control")
    return app


def test_tab_walks_the_focus_order_and_never_reaches_the_page(make_app, desktop, caption, yesterday):
    app = started(make_app, desktop, caption, yesterday)
    for key, expected in FOCUS_WALK:
        desktop.key(key)
        wait_until(lambda: focused_control(desktop) == expected, timeouts.SHORT, f"{key} to focus {expected}")
    # Other keys reach the page; Tab never did.
    desktop.key("a")
    wait_until(lambda: ("key", "65") in app.events("key"), timeouts.SHORT, "the letter key in the page")
    assert ("key", "9") not in app.events("key")


@pytest.mark.parametrize("focus_on", ["浏览器1", "编辑框1", "组合框1-open"])
def test_escape_closes_the_window_wherever_the_focus_is(make_app, desktop, caption, yesterday, focus_on):
    app = started(make_app, desktop, caption, yesterday)
    if focus_on == "编辑框1":
        desktop.key("Tab", "Tab")
        wait_until(lambda: focused_control(desktop) == "编辑框1", timeouts.SHORT, "the focus in the settle box")
    elif focus_on == "组合框1-open":
        main = desktop.main_window()
        desktop.click(*main.child("ComboBox").centre)
        wait_until(lambda: any(w.raw["class"] == "ComboLBox" and w.visible for w in desktop.windows()), 10,
                   "the drop-down's list to open")
    desktop.key("Escape")
    assert app.wait_exit(20) == 0
    assert app.events()[-1] == ("destroy", "")


def test_shift_escape_does_not_close(make_app, desktop, caption, yesterday):
    app = started(make_app, desktop, caption, yesterday)
    desktop.key("shift+Escape")
    assert wait_until(lambda: desktop.main_window() is not None, timeouts.SHORT, "the window")
    assert app.proc.poll() is None
    desktop.key("Escape")
    assert app.wait_exit(20) == 0


def test_enter_in_the_open_list_accepts_the_item(make_app, desktop, caption, yesterday, site_host):
    app = started(make_app, desktop, caption, yesterday)
    desktop.key("Tab")
    wait_until(lambda: focused_control(desktop) == "组合框1", timeouts.SHORT, "the focus in the drop-down")
    desktop.key("alt+Down", "Down", "Return")
    wait_until(lambda: len(page_loads(app)) > 1, timeouts.SHORT, "a page to load")
    assert page_loads(app)[1:] == [site_host + BEIJING]
