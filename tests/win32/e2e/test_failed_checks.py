# SPDX-License-Identifier: MIT
"""A check that cannot read a date says so in a notice, in the Windows program too."""

from steps import BEIJING, HEAD_OFFICE, box_shown, dismiss_box, select_region, shown_main_window

NOTICE_TITLE = "提示："
SLOW_LIST_HINT = "网速慢或列表出现得晚时，请把等待秒数调大。"


def test_head_office_page_without_a_date_is_told_before_the_window(make_app, desktop, yesterday, caption):
    app = make_app()
    app.write_model(default=(0, yesterday), pages={HEAD_OFFICE: (200, None)})
    app.start()

    text = box_shown(desktop, NOTICE_TITLE, timeout=30)
    assert text.replace("\r\n", "\n") == "证监会总站：未能读取最新日期（页面上没有找到日期）。\n" + SLOW_LIST_HINT
    assert not desktop.x_windows_named(caption), "the window follows the notice, as it follows an alert"
    dismiss_box(desktop, NOTICE_TITLE)
    shown_main_window(desktop, caption)


def test_failed_load_of_a_bureau_page(make_app, desktop, yesterday, caption):
    app = make_app()
    app.write_model(default=(0, yesterday), pages={HEAD_OFFICE: (200, yesterday), BEIJING: (300, "!")})
    app.start()
    shown_main_window(desktop, caption)

    select_region(desktop, "北京")
    # The engine tells that the load failed, not why.
    assert box_shown(desktop, NOTICE_TITLE) == "北京：未能读取最新日期（网页打不开）。"
    dismiss_box(desktop, NOTICE_TITLE)
    assert desktop.message_boxes() == []
