# SPDX-License-Identifier: MIT
"""Start-up: the first check runs on the head-office page before the window is first seen."""

from csrc_testing import timeouts
from steps import (ALERT_TITLE, CLEANUP, DATE_QUERY, HEAD_OFFICE, NOTICE, READING, box_shown, dismiss_box,
                   focused_control, shown_main_window)
from csrc_testing.wine import wait_until


def test_alert_of_the_first_check_comes_while_the_window_is_hidden(make_app, desktop, today, caption, site_host):
    app = make_app()
    app.write_model(default=(300, "2000-01-01"), pages={HEAD_OFFICE: (1200, today)})
    app.start()

    assert box_shown(desktop, ALERT_TITLE, timeout=40) == "证监会总站" + NOTICE
    main = desktop.main_window()
    assert main is not None and not main.visible, "the window is shown before the first check is over"
    assert desktop.x_windows_named(caption) == []

    events = app.events()
    assert events[:4] == [("initialize", "defaults"), ("create", "2 0 0 742 690"), ("show", "1"),
                          ("load", site_host + HEAD_OFFICE)]
    scripts = [detail for event, detail in events if event == "script"]
    assert scripts == CLEANUP + READING
    # The first check runs with new-window navigation off; it goes on only after it.
    assert ("navigation", "0") in events and ("navigation", "1") not in events

    dismiss_box(desktop, ALERT_TITLE)
    main = shown_main_window(desktop, caption)
    assert main.text == caption
    assert main.child("ComboBox").text == "证监会总站"
    assert main.child("Edit").text == "1"
    assert wait_until(lambda: focused_control(desktop) == "浏览器1", timeouts.SHORT, "the focus on the browser control")
    assert ("navigation", "1") in app.events()


def test_window_appears_after_the_load_and_settle_delay_when_nothing_is_new(make_app, desktop, yesterday, caption):
    app = make_app()
    app.write_model(default=(0, None), pages={HEAD_OFFICE: (2000, yesterday)})
    app.start()

    shown_main_window(desktop, caption, timeout=40)
    shown_after = app.records()
    # Loaded after 2 s, then the 1 s settle delay before the comparison.
    loaded = next(ms for ms, event, _ in shown_after if event == "completed")
    compared = next(ms for ms, event, detail in shown_after if detail == DATE_QUERY)
    last_cleanup = [ms for ms, event, detail in shown_after if detail in CLEANUP][-1]
    assert loaded >= 2000
    assert compared - last_cleanup >= 1000
    assert desktop.message_boxes() == []


def test_the_window_is_centred_by_its_outer_rectangle(make_app, desktop, yesterday, caption):
    app = make_app()
    app.write_model(default=(0, yesterday), pages={})
    app.start()
    main = shown_main_window(desktop, caption)

    # (1920 − 750) / 2 and (1080 − 783) / 2, truncated.
    assert main.rect == (585, 148, 585 + 750, 148 + 783)
    # What the X server shows lies inside that rectangle: the client area
    # below the caption bar, in the window manager's frame.
    x_window = desktop.x_windows_named(caption)[0]
    geometry = desktop.x_geometry(x_window)
    left, right, top, bottom = desktop.x_frame_extents(x_window)
    assert (585 <= geometry["Absolute upper-left X"] - left
            and geometry["Absolute upper-left X"] + geometry["Width"] + right <= 1335)
    assert (148 <= geometry["Absolute upper-left Y"] - top
            and geometry["Absolute upper-left Y"] + geometry["Height"] + bottom <= 931)
